#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace lumo {

// One line of a section. A keyless line (empty key) holds a comment or bare text as value.
struct TIniLine {
    QString key;
    QString value;
};

// Parses one file line: comments and lines without "=" become keyless lines, a key with
// nothing after "=" is dropped (nothing returned), a value in apostrophes loses them, and
// blanks around the key are removed.
std::optional<TIniLine> ParseIniLine(QStringView line);

// Keys compare ignoring case.
bool SameIniKey(QStringView a, QStringView b);

// One section of an INI store: an ordered list of lines; the same key may occur more than
// once and lookups find the first.
class TIniSection {
public:
    int Count() const { return int(FLines.size()); }
    const TIniLine& Line(int i) const { return FLines[size_t(i)]; }
    const std::vector<TIniLine>& Lines() const { return FLines; }

    int IndexOfKey(QStringView key) const;
    QString getString(QStringView key) const;
    QString getValue(QStringView key) const { return getString(key); }
    QString getValues(int i) const { return FLines[size_t(i)].value; }
    // True when no line has a non-empty value.
    bool isEmpty() const;

    // Appends one text per line: "key=value", or the bare value of a keyless line;
    // comment lines only when asked for.
    void GetSectionLines(QStringList& list, bool withCommentLines) const;
    // Replaces the lines by the texts, each stored verbatim as a keyless line.
    void SetSectionLines(const QStringList& list, bool withCommentLines);
    // Replaces the lines by the texts, each parsed as a file line.
    void SetKWSectionLines(const QStringList& list);
    // All lines joined by a single CR.
    QString GetSectionText() const;
    std::unique_ptr<TIniSection> Clone() const;
    // Sorts by key ignoring case and drops each line equal in key and value to the one before.
    void DelDupLines();
    void SortByKey();

    void Append(TIniLine line) { FLines.push_back(std::move(line)); }
    void AppendParsed(QStringView line);
    // Sets the first line of the key: a non-empty value replaces or appends, an empty one
    // deletes. Returns whether a line changed.
    bool SetValue(const QString& key, const QString& value);
    void Clear() { FLines.clear(); }
    void Reserve(size_t n) { FLines.reserve(n); }

private:
    std::vector<TIniLine> FLines;
};

} // namespace lumo
