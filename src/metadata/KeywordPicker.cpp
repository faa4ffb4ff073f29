#include "metadata/KeywordPicker.h"

namespace lumo {

QString KeywordSeparator() {
    return QString(11, QChar(0x2013));
}

void TKeywordPicker::SetRecent(const QStringList& recent) {
    FRecent = recent.mid(0, kMaxRecent);
}

QStringList TKeywordPicker::Entries(const QStringList& keywordList) const {
    QStringList entries = FRecent;
    if (!FRecent.isEmpty())
        entries << KeywordSeparator();
    entries << keywordList;
    return entries;
}

QString TKeywordPicker::Pick(const QString& keyword, const QString& text) {
    if (keyword.isEmpty() || keyword == KeywordSeparator())
        return text;
    if (FRecent.isEmpty() || FRecent.front() != keyword) {
        for (qsizetype i = 0; i < FRecent.size(); ++i)
            if (FRecent[i].compare(keyword, Qt::CaseInsensitive) == 0) {
                FRecent.removeAt(i);
                break;
            }
        FRecent.prepend(keyword);
        while (FRecent.size() > kMaxRecent)
            FRecent.removeLast();
    }
    return ToggleKeyword(text, keyword);
}

void TKeywordPicker::RemoveRecent(const QString& keyword) {
    FRecent.removeAll(keyword);
}

QString TKeywordPicker::ToggleKeyword(const QString& text, const QString& keyword) {
    if (keyword.isEmpty())
        return text;
    if (!text.contains(keyword)) {
        QString t = text;
        while (t.endsWith(u' '))
            t.chop(1);
        if (t.endsWith(u';'))
            t.chop(1);
        if (!t.isEmpty())
            t += QStringLiteral("; ");
        return t + keyword;
    }
    // Taken out only where it stands as an entry of its own, never out of another word.
    for (qsizetype at = text.indexOf(keyword); at >= 0; at = text.indexOf(keyword, at + 1)) {
        const QStringView before = QStringView(text).left(at);
        const qsizetype afterAt = at + keyword.size();
        const QStringView after = QStringView(text).mid(afterAt);
        const bool entryStart = before.isEmpty() || before.endsWith(u';') || before.endsWith(u"; ");
        const bool entryEnd = after.isEmpty() || after.startsWith(u';');
        if (!entryStart || !entryEnd)
            continue;
        qsizetype end = afterAt;
        if (end < text.size()) {
            ++end; // the ";"
            while (end < text.size() && text[end] == u' ')
                ++end;
        }
        return text.left(at) + text.mid(end);
    }
    return text;
}

TKeywordCompletion TKeywordPicker::CompleteAtCaret(const QString& text, int caret) {
    if (text.isEmpty())
        return {text, 0};
    QString t = text;
    // The character just before the caret counts: a caret right after a ";" keeps it.
    const qsizetype semicolon =
        caret > 0 ? text.indexOf(u';', std::min<qsizetype>(caret, text.size()) - 1) : -1;
    if (semicolon >= 0)
        t = text.left(semicolon + 1) + u' ';
    else if (!t.endsWith(QStringLiteral("; ")))
        t += QStringLiteral("; ");
    return {t, int(t.size())};
}

int TKeywordPicker::JumpTarget(const QStringList& entries, QChar typed) {
    int start = 17;
    for (int i = 0; i < std::min<int>(17, int(entries.size())); ++i)
        if (entries[i] == KeywordSeparator()) {
            start = i + 1;
            break;
        }
    const QChar wanted = typed.toUpper();
    for (int i = start; i < entries.size(); ++i)
        if (!entries[i].isEmpty() && entries[i].front().toUpper() >= wanted)
            return i;
    return -1;
}

QStringList TKeywordPicker::WithoutEntry(const QStringList& entries, int index) {
    if (index < 0 || index >= entries.size())
        return entries;
    QStringList rest = entries;
    const QString text = rest.takeAt(index);
    // The same keyword may stand among the recent ones and in the list.
    const qsizetype other = rest.indexOf(text);
    if (other >= 0)
        rest.removeAt(other);
    return rest;
}

} // namespace lumo
