#include "settings/IniSection.h"

#include <algorithm>

namespace lumo {

bool SameIniKey(QStringView a, QStringView b) {
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

std::optional<TIniLine> ParseIniLine(QStringView line) {
    if (line.startsWith(u';'))
        return TIniLine{QString(), line.toString()};
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return TIniLine{QString(), line.toString()};
    if (eq == line.size() - 1)
        return std::nullopt; // a key with an empty value does not exist
    QStringView value = line.mid(eq + 1);
    if (value.size() >= 2 && value.front() == u'\'' && value.back() == u'\'')
        value = value.mid(1, value.size() - 2);
    QStringView key = line.left(eq);
    while (!key.isEmpty() && key.front() == u' ')
        key = key.mid(1);
    while (!key.isEmpty() && key.back() == u' ')
        key.chop(1);
    return TIniLine{key.toString(), value.toString()};
}

int TIniSection::IndexOfKey(QStringView key) const {
    for (size_t i = 0; i < FLines.size(); ++i)
        if (!FLines[i].key.isEmpty() && SameIniKey(FLines[i].key, key))
            return int(i);
    return -1;
}

QString TIniSection::getString(QStringView key) const {
    const int i = IndexOfKey(key);
    return i < 0 ? QString() : FLines[size_t(i)].value;
}

bool TIniSection::isEmpty() const {
    return std::none_of(FLines.begin(), FLines.end(), [](const TIniLine& l) { return !l.value.isEmpty(); });
}

void TIniSection::GetSectionLines(QStringList& list, bool withCommentLines) const {
    for (const auto& l : FLines) {
        if (l.key.isEmpty()) {
            if (!withCommentLines && l.value.startsWith(u';'))
                continue;
            list << l.value;
        } else {
            list << l.key + u'=' + l.value;
        }
    }
}

void TIniSection::SetSectionLines(const QStringList& list, bool withCommentLines) {
    FLines.clear();
    for (const QString& text : list) {
        if (!withCommentLines && text.startsWith(u';'))
            continue;
        FLines.push_back({QString(), text});
    }
}

void TIniSection::SetKWSectionLines(const QStringList& list) {
    FLines.clear();
    for (const QString& text : list)
        AppendParsed(text);
}

void TIniSection::AppendParsed(QStringView line) {
    if (auto parsed = ParseIniLine(line))
        FLines.push_back(std::move(*parsed));
}

QString TIniSection::GetSectionText() const {
    QString text;
    for (size_t i = 0; i < FLines.size(); ++i) {
        if (i > 0)
            text += u'\r';
        const auto& l = FLines[i];
        text += l.key.isEmpty() ? l.value : l.key + u'=' + l.value;
    }
    return text;
}

std::unique_ptr<TIniSection> TIniSection::Clone() const {
    return std::make_unique<TIniSection>(*this);
}

void TIniSection::SortByKey() {
    std::stable_sort(FLines.begin(), FLines.end(), [](const TIniLine& a, const TIniLine& b) {
        return a.key.compare(b.key, Qt::CaseInsensitive) < 0;
    });
}

void TIniSection::DelDupLines() {
    SortByKey();
    auto last = std::unique(FLines.begin(), FLines.end(), [](const TIniLine& a, const TIniLine& b) {
        return a.key == b.key && a.value == b.value;
    });
    FLines.erase(last, FLines.end());
}

bool TIniSection::SetValue(const QString& key, const QString& value) {
    const int i = IndexOfKey(key);
    if (i >= 0) {
        if (value.isEmpty()) {
            FLines.erase(FLines.begin() + i);
            return true;
        }
        if (FLines[size_t(i)].value == value)
            return false;
        FLines[size_t(i)].value = value;
        return true;
    }
    if (value.isEmpty())
        return false;
    FLines.push_back({key, value});
    return true;
}

} // namespace lumo
