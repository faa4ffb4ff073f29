#include "settings/IniStream.h"

#include "common/Arith.h"
#include "common/Cp1252.h"
#include "common/Errors.h"
#include "common/TextFile.h"

#include <QIODevice>
#include <QLocale>
#include <QStringDecoder>
#include <cstring>

namespace lumo {

TIniStream::~TIniStream() = default;

std::optional<qint64> ParseIniInteger(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size())
        return std::nullopt;
    quint64 value = 0;
    const quint64 limit = negative ? quint64(1) << 63 : (quint64(1) << 63) - 1;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i].unicode(), base);
        if (digit < 0)
            return std::nullopt;
        if (value > (limit - quint64(digit)) / quint64(base))
            return std::nullopt;
        value = value * quint64(base) + quint64(digit);
    }
    return negative ? qint64(0 - value) : qint64(value);
}

// ---- reading

QString TIniStream::ReadString(const QString& section, const QString& key, const QString& def) {
    const TIniSection* s = FSections.Find(section);
    if (!s)
        return def;
    const QString v = s->getString(key);
    return v.isEmpty() ? def : v;
}

void TIniStream::ReadSectionLines(const QString& section, QStringList& list, bool withCommentLines) {
    list.clear();
    if (const TIniSection* s = FSections.Find(section))
        s->GetSectionLines(list, withCommentLines);
}

int TIniStream::ReadInteger(const QString& section, const QString& key, int def) {
    const QString v = ReadString(section, key, QString());
    if (v.isEmpty())
        return def;
    const auto n = ParseIniInteger(v);
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) {
        // Hexadecimal values up to 32 bits stand for their two's complement.
        if (n && *n > 0 && *n <= 0xFFFFFFFFLL &&
            (v.contains(QLatin1Char('$')) || v.contains(QLatin1String("0x"), Qt::CaseInsensitive)))
            return int(quint32(*n));
        return 0;
    }
    return int(*n);
}

qint64 TIniStream::ReadInt64(const QString& section, const QString& key, qint64 def) {
    const QString v = ReadString(section, key, QString());
    if (v.isEmpty())
        return def;
    return ParseIniInteger(v).value_or(def);
}

bool TIniStream::ReadBool(const QString& section, const QString& key, bool def) {
    const QString v = ReadString(section, key, QString());
    if (v.isEmpty())
        return def;
    // True exactly when the text sorts after "0" by code units.
    return QStringView(v).compare(u"0", Qt::CaseSensitive) > 0;
}

double TIniStream::ReadFloat(const QString& section, const QString& key, double def) {
    const QString v = ReadString(section, key, QString());
    if (v.isEmpty())
        return def;
    bool ok = false;
    const double d = QLocale().toDouble(v, &ok);
    return ok ? d : def;
}

double TIniStream::ReadDouble(const QString& section, const QString& key, double def) {
    const QString v = ReadString(section, key, QString());
    if (v.size() != 16)
        return def;
    bool ok = false;
    const quint64 bits = v.toULongLong(&ok, 16);
    if (!ok)
        return def;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

namespace {

// One coordinate of a point: "-" signs toggle, "$" selects hexadecimal. Returns the
// position after it.
qsizetype ParsePointCoordinate(QStringView t, qsizetype i, int& out) {
    bool negative = false;
    while (i < t.size() && t[i] == u'-') {
        negative = !negative;
        ++i;
    }
    int base = 10;
    if (i < t.size() && t[i] == u'$') {
        base = 16;
        ++i;
    }
    qint64 value = 0;
    for (; i < t.size(); ++i) {
        const int digit = DigitValue(t[i].unicode(), base);
        if (digit < 0)
            break;
        value = (value * base + digit) & 0xFFFFFFFFLL;
    }
    out = int(negative ? -value : value);
    return i;
}

} // namespace

QPoint TIniStream::ReadPoint(const QString& section, const QString& key, const QString& def) {
    QString v = ReadString(section, key, QString());
    if (v.isEmpty())
        v = def;
    if (v.isEmpty())
        throw ELumoError(QStringLiteral("Kein Punkt für \"%1\" in [%2] angegeben.").arg(key, section));
    int x = 0;
    int y = 0;
    qsizetype i = ParsePointCoordinate(v, 0, x);
    if (i >= v.size() || v[i] != u',')
        throw ELumoError(QStringLiteral("\"%1\" ist kein gültiger Punkt (X,Y).").arg(v));
    ParsePointCoordinate(v, i + 1, y);
    return {x, y};
}

void TIniStream::ReadSectionLineNames(const QString& section, QStringList& list) {
    list.clear();
    QStringList lines;
    ReadSectionLines(section, lines, false);
    for (const QString& text : lines) {
        const qsizetype eq = text.indexOf(u'=');
        if (eq >= 0)
            list << text.left(eq);
    }
}

void TIniStream::ReadSectionNames(QStringList& list) const {
    list.clear();
    for (int i = 0; i < FSections.Count(); ++i)
        list << FSections.Name(i);
}

// ---- writing

void TIniStream::WriteString(const QString& section, const QString& key, const QString& value) {
    if (ReadString(section, key, QString()) == value)
        return;
    if (FSections.GetOrAdd(section).SetValue(key, value))
        FModified = true;
}

void TIniStream::WriteInteger(const QString& section, const QString& key, qint64 value) {
    WriteString(section, key, QString::number(value));
}

void TIniStream::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniStream::WriteDouble(const QString& section, const QString& key, double value) {
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteString(section, key, QStringLiteral("%1").arg(bits, 16, 16, QLatin1Char('0')).toUpper());
}

void TIniStream::WriteSectionLines(const QString& section, const QStringList& list, bool withCommentLines) {
    FSections.GetOrAdd(section).SetSectionLines(list, withCommentLines);
    FModified = true;
}

void TIniStream::ClearSection(const QString& sectionName) {
    if (FSections.Remove(sectionName))
        FModified = true;
}

void TIniStream::Clear() {
    FSections.Clear();
}

void TIniStream::AddSection(const QString& name, std::unique_ptr<TIniSection> section) {
    if (section->Count() == 0)
        section->Append({QStringLiteral("?"), QStringLiteral("?")});
    FSections.Put(name, std::move(section));
    FModified = true;
}

bool TIniStream::isEmpty() const {
    for (int i = 0; i < FSections.Count(); ++i)
        if (!FSections.Section(i).isEmpty())
            return false;
    return true;
}

void TIniStream::SortKeywords() {
    for (int i = 0; i < FSections.Count(); ++i)
        FSections.Section(i).SortByKey();
}

void TIniStream::DelDupLines() {
    for (int i = 0; i < FSections.Count(); ++i)
        FSections.Section(i).DelDupLines();
}

// ---- whole files

void TIniStream::LoadFromList(const QStringList& list) {
    LoadLines(list, THeaderRule::File);
}

void TIniStream::LoadLines(const QStringList& lines, THeaderRule rule) {
    TIniSection* current = &FSections.GetOrAdd(QString());
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        if (line.front() == u'[') {
            QString name;
            if (rule == THeaderRule::File) {
                name = line.mid(1);
                if (name.endsWith(u']'))
                    name.chop(1);
            } else {
                const qsizetype close = line.indexOf(u']');
                name = close < 0 ? QString() : line.mid(1, close - 1);
            }
            current = &FSections.GetOrAdd(name);
            continue;
        }
        if (rule == THeaderRule::File && line == u";$C") {
            FSections.SetCaseSensitive(true);
            continue;
        }
        current->AppendParsed(line);
    }
    // The unnamed section only exists when lines came before the first header.
    if (const TIniSection* unnamed = FSections.Find(QString()); unnamed && unnamed->Count() == 0)
        FSections.Remove(QString());
}

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);

std::optional<QString> DecodeStrict(QStringConverter::Encoding enc, QByteArrayView bytes) {
    QStringDecoder decoder(enc, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QStringList TIniStream::DecodeLines(const QByteArray& raw, int& failedLine) {
    failedLine = 0;
    QByteArrayView bytes(raw);
    std::optional<QStringConverter::Encoding> enc;
    if (bytes.startsWith(kUtf8Bom)) {
        bytes = bytes.sliced(3);
        enc = QStringConverter::Utf8;
    } else if (FEncoding == TIniEncoding::UTF8) {
        enc = QStringConverter::Utf8;
    } else if (bytes.startsWith("\xFF\xFE")) {
        bytes = bytes.sliced(2);
        enc = QStringConverter::Utf16LE;
    } else if (bytes.startsWith("\xFE\xFF")) {
        bytes = bytes.sliced(2);
        enc = QStringConverter::Utf16BE;
    }
    if (!enc)
        return SplitTextLines(DecodeCp1252(bytes));
    if (auto text = DecodeStrict(*enc, bytes))
        return SplitTextLines(*text);
    if (*enc != QStringConverter::Utf8) {
        QStringDecoder lenient(*enc);
        return SplitTextLines(QString(lenient.decode(bytes)));
    }
    // Damaged UTF-8: decode line by line; a line that does not decode is Windows-1252.
    QStringList lines;
    int lineNr = 0;
    qsizetype start = 0;
    auto takeLine = [&](qsizetype end) {
        ++lineNr;
        const QByteArrayView piece = bytes.sliced(start, end - start);
        if (auto text = DecodeStrict(QStringConverter::Utf8, piece)) {
            lines << *text;
        } else {
            lines << DecodeCp1252(piece);
            failedLine = lineNr;
        }
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            takeLine(i);
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < bytes.size())
        takeLine(bytes.size());
    return lines;
}

void TIniStream::LoadFromStream(QIODevice& stream) {
    LoadFromBytes(stream.readAll());
}

void TIniStream::LoadFromBytes(const QByteArray& raw) {
    FSections.Clear();
    if (FEncoding == TIniEncoding::None && raw.startsWith(kUtf8Bom))
        FEncoding = TIniEncoding::UTF8;
    int failed = 0;
    LoadLines(DecodeLines(raw, failed), THeaderRule::File);
}

QStringList TIniStream::SaveToList() const {
    QStringList out;
    for (int i = 0; i < FSections.Count(); ++i) {
        const TIniSection& s = FSections.Section(i);
        if (s.Count() == 0)
            continue;
        const QString& name = FSections.Name(i);
        if (!name.isEmpty())
            out << u'[' + name + u']';
        for (const auto& l : s.Lines()) {
            if (l.value.isEmpty())
                continue;
            out << (l.key.isEmpty() ? l.value : l.key + u'=' + l.value);
        }
        out << QString();
    }
    return out;
}

QByteArray TIniStream::SaveToBytes(TIniEncoding encoding) const {
    QString text;
    for (const QString& line : SaveToList()) {
        text += line;
        text += QLatin1String("\r\n");
    }
    if (encoding == TIniEncoding::UTF8)
        return kUtf8Bom + text.toUtf8();
    return EncodeCp1252(text);
}

void TIniStream::SaveToStream(QIODevice& stream, std::optional<TIniEncoding> encoding) {
    stream.write(SaveToBytes(encoding.value_or(FEncoding)));
}

} // namespace lumo
