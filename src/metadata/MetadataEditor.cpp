#include "metadata/MetadataEditor.h"

#include "metadata/ExifDataEx.h"
#include "metadata/ExifFile.h"

namespace lumo {

namespace {

bool IsTrimChar(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

QString DropFinalSeparator(QString text) {
    if (text.endsWith(u',') || text.endsWith(u';'))
        text.chop(1);
    return text;
}

// Multi-line texts are stored with CR LF line breaks, as Windows programs read them.
QString WindowsLineBreaks(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            out += QStringLiteral("\r\n");
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c == QChar(QChar::ParagraphSeparator) || c == QChar(QChar::LineSeparator)) {
            out += QStringLiteral("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

QString TrimInput(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && IsTrimChar(text[start]))
        ++start;
    while (end > start && IsTrimChar(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

QString NormaliseInput(const QString& text) {
    const QString trimmed = TrimInput(text);
    QString out;
    out.reserve(trimmed.size());
    for (QChar c : trimmed) {
        if (c == u' ' && !out.isEmpty() && out.back() == u' ')
            continue;
        out.append(c);
    }
    return out;
}

QString NormaliseKeywords(const QString& text) {
    QString k = DropFinalSeparator(NormaliseInput(text));
    if (k.size() > 255) {
        k.truncate(255);
        if (k.back().isHighSurrogate())
            k.chop(1); // never leave half a character
    }
    return k;
}

int KeywordExcessBytes(const QString& keywords) {
    const qsizetype n = DropFinalSeparator(TrimInput(keywords)).toUtf8().size();
    return n > 255 ? int(n - 255) : 0;
}

QString TrimKeywords(const QString& text) {
    return DropFinalSeparator(TrimInput(text));
}

QString KeywordLengthQuestion(int excess) {
    return QStringLiteral(
               "Die Angabe der Schlüsselwörter überschreitet die Anzahl der möglichen Zeichen um ") +
           QString::number(excess) +
           QStringLiteral(" Zeichen.\r"
                          "Soll die Angabe auf die maximal mögliche Länge abgeschnitten werden?\r\r"
                          "Nein (empfohlen): Die Keyword-Informationen werden im Feld \"Beschreibung\" "
                          "gespeichert \r"
                          "und in Keywords wird '>B' als Verweis eingetragen.\r\r"
                          "Abbruch:\r"
                          "Kürzen Sie die Angabe selbst auf eine passende Länge.");
}

void ApplyEditorToRecord(TExifDataEx& record, const TMetadataEdit& edit, bool single) {
    record.SetEnforceASCII(false);
    if (single)
        record.SetRating(edit.rating);
    if (edit.title)
        record.SetTitle(NormaliseInput(*edit.title));
    if (edit.author)
        record.SetAuthor(NormaliseInput(*edit.author));
    if (edit.subject)
        record.SetSubject(NormaliseInput(*edit.subject));
    if (edit.keywords)
        record.SetKeywords(NormaliseKeywords(*edit.keywords));
    if (edit.description)
        record.SetDescription(WindowsLineBreaks(TrimInput(*edit.description)));
    if (edit.comments)
        record.SetComments(WindowsLineBreaks(TrimInput(*edit.comments)));
    SetSoftwareEntry(record);
}

void ApplyPresetsToRecord(TExifDataEx& record, const TMetadataEdit& presets) {
    record.SetEnforceASCII(false);
    if (presets.title)
        record.SetTitle(*presets.title);
    if (presets.author)
        record.SetAuthor(*presets.author);
    if (presets.subject)
        record.SetSubject(*presets.subject);
    if (presets.keywords)
        record.SetKeywords(*presets.keywords);
    if (presets.description)
        record.SetDescription(*presets.description);
    if (presets.comments)
        record.SetComments(*presets.comments);
    SetSoftwareEntry(record);
}

} // namespace lumo
