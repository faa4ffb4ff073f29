#pragma once

#include "settings/IniSectionList.h"

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QIODevice;

namespace lumo {

class TIni;

// The text encoding of a store's file. None writes Windows-1252 without a mark; UTF-8 is
// written with the byte-order mark EF BB BF.
enum class TIniEncoding { None, UTF8 };

// Told when a file had characters that do not decode; `lineNr` is the last such line (1-based).
using TEncodingErrorHandler = std::function<void(TIni& sender, int lineNr)>;

// Sections of lines in memory with typed access, loaded from and saved to line lists.
// Sections are kept sorted by name and written in that order; keyless lines stay in
// place; writing an empty value deletes the key.
class TIniStream {
public:
    TIniStream() = default;
    TIniStream(const TIniStream&) = delete;
    TIniStream& operator=(const TIniStream&) = delete;
    virtual ~TIniStream();

    // -- reading
    virtual QString ReadString(const QString& section, const QString& key, const QString& def);
    virtual void ReadSectionLines(const QString& section, QStringList& list, bool withCommentLines);
    int ReadInteger(const QString& section, const QString& key, int def);
    qint64 ReadInt64(const QString& section, const QString& key, qint64 def);
    bool ReadBool(const QString& section, const QString& key, bool def);
    double ReadFloat(const QString& section, const QString& key, double def);
    double ReadDouble(const QString& section, const QString& key, double def);
    // Throws ELumoError for a value without a comma, or an empty value with an empty default.
    QPoint ReadPoint(const QString& section, const QString& key, const QString& def);
    void ReadSectionLineNames(const QString& section, QStringList& list);
    void ReadSectionNames(QStringList& list) const;

    // -- writing
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, qint64 value);
    void WriteBool(const QString& section, const QString& key, bool value);
    void WriteDouble(const QString& section, const QString& key, double value);
    void WriteSectionLines(const QString& section, const QStringList& list, bool withCommentLines);
    void ClearSection(const QString& sectionName);
    void Clear();
    void AddSection(const QString& name, std::unique_ptr<TIniSection> section);

    // -- sections
    TIniSection* getSectionByName(QStringView name) const { return FSections.Find(name); }
    TIniSection& getsections(int index) const { return FSections.Section(index); }
    const QString& getSectionNames(int index) const { return FSections.Name(index); }
    int Count() const { return FSections.Count(); }
    const TIniSectionList& Sections() const { return FSections; }
    bool isEmpty() const;
    void SortKeywords();
    void DelDupLines();

    // -- whole-file forms
    // Adds lines as a file's lines (headers, comments, ";$C").
    void LoadFromList(const QStringList& list);
    // Clear the store and read the stream's or the given bytes as a file (byte-order mark
    // detected and kept).
    void LoadFromStream(QIODevice& stream);
    void LoadFromBytes(const QByteArray& raw);
    QStringList SaveToList() const;
    QByteArray SaveToBytes(TIniEncoding encoding) const;
    void SaveToStream(QIODevice& stream, std::optional<TIniEncoding> encoding);

    // -- properties
    bool CaseSensitive() const { return FSections.CaseSensitive(); }
    void SetCaseSensitive(bool value) { FSections.SetCaseSensitive(value); }
    TIniEncoding Encoding() const { return FEncoding; }
    void SetEncoding(TIniEncoding e) { FEncoding = e; }
    bool Modified() const { return FModified; }
    void SetModified(bool m) { FModified = m; }
    void SetOnEncodingError(TEncodingErrorHandler h) { FOnEncodingError = std::move(h); }

protected:
    enum class THeaderRule { File, Text };
    void LoadLines(const QStringList& lines, THeaderRule rule);
    // Decodes a file's bytes into lines by the store's encoding with the per-line fallback;
    // returns the last line that failed to decode (0 when none).
    QStringList DecodeLines(const QByteArray& bytes, int& failedLine);

    TIniSectionList FSections;
    bool FModified = false;
    TIniEncoding FEncoding = TIniEncoding::None;
    TEncodingErrorHandler FOnEncodingError;
};

// Integer syntax of the store: optional leading blanks, optional sign, decimal digits or
// hexadecimal digits after "$" or "0x"; nothing may follow.
std::optional<qint64> ParseIniInteger(QStringView text);

} // namespace lumo
