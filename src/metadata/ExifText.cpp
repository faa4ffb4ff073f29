#include "metadata/ExifText.h"

#include "common/Cp1252.h"

#include <QStringDecoder>

namespace lumo {

namespace {

QString Utf16(const QByteArray& bytes, bool bigEndian) {
    QString text;
    text.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const uchar a = uchar(bytes[i]);
        const uchar b = uchar(bytes[i + 1]);
        text.append(QChar(bigEndian ? char16_t((a << 8) | b) : char16_t((b << 8) | a)));
    }
    return text;
}

} // namespace

QString DecodeXpBytes(const QByteArray& bytes) {
    QString text = Utf16(bytes, false);
    while (!text.isEmpty() && text.back() == QChar(0))
        text.chop(1);
    return text;
}

QByteArray EncodeXpBytes(const QString& text) {
    QByteArray bytes;
    bytes.reserve((text.size() + 1) * 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    bytes.append('\0');
    bytes.append('\0');
    return bytes;
}

QString DecodeAsciiBytes(const QByteArray& bytes) {
    QByteArray b = bytes;
    const qsizetype nul = b.indexOf('\0');
    if (nul >= 0)
        b.truncate(nul);
    bool ascii = true;
    for (char c : b)
        if (uchar(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return QString::fromLatin1(b);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(b);
    if (!utf8.hasError())
        return text;
    return DecodeCp1252(b);
}

QString DecodeUserComment(const QByteArray& bytes, bool fileIsBigEndian) {
    if (bytes.size() <= 9)
        return {};
    const QByteArray code = bytes.left(8);
    QByteArray content = bytes.mid(8);
    if (code == QByteArray("UNICODE\0", 8)) {
        // Drop trailing zero code units and blanks, whole units only.
        while (content.size() >= 2) {
            const uchar a = uchar(content[content.size() - 2]);
            const uchar b = uchar(content[content.size() - 1]);
            if ((a == 0 && b < 33) || (b == 0 && a < 33))
                content.chop(2);
            else
                break;
        }
        if (content.size() % 2)
            content.chop(1);
        // Which byte order: the zero bytes of Latin text tell (some Windows programs write
        // little-endian even into big-endian files); when nothing tells, the file's order,
        // which the Exif rules prescribe.
        int zeroEven = 0;
        int zeroOdd = 0;
        for (qsizetype i = 0; i + 1 < content.size(); i += 2) {
            zeroEven += content[i] == 0;
            zeroOdd += content[i + 1] == 0;
        }
        const bool bigEndian = zeroEven > zeroOdd || (zeroEven == zeroOdd && fileIsBigEndian);
        QString text = Utf16(content, bigEndian);
        while (!text.isEmpty() && text.back().unicode() < 33)
            text.chop(1);
        return text;
    }
    if (code == QByteArray("ASCII\0\0\0", 8)) {
        while (!content.isEmpty() && uchar(content.back()) < 33)
            content.chop(1);
        const qsizetype nul = content.indexOf('\0');
        if (nul >= 0)
            content.truncate(nul);
        return DecodeAsciiBytes(content);
    }
    return {};
}

QByteArray EncodeUserComment(const QString& text, bool bigEndian) {
    QByteArray bytes("UNICODE\0", 8);
    bytes.reserve(8 + text.size() * 2);
    for (QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low);
        bytes.append(bigEndian ? low : high);
    }
    return bytes;
}

std::optional<QDateTime> ParseExifDateText(const QString& text) {
    // Digits of year, month, day, hour, minute, second; any separators between them.
    int fields[6] = {0, 0, 0, 0, 0, 0};
    const int widths[6] = {4, 2, 2, 2, 2, 2};
    qsizetype pos = 0;
    for (int f = 0; f < 6; ++f) {
        while (pos < text.size() && !text[pos].isDigit() && f > 0)
            ++pos;
        int value = 0;
        int digits = 0;
        while (pos < text.size() && text[pos].isDigit() && digits < widths[f]) {
            value = value * 10 + text[pos].digitValue();
            ++pos;
            ++digits;
        }
        if (digits == 0) {
            if (f < 3)
                return std::nullopt;
            break; // a date without time of day
        }
        fields[f] = value;
    }
    const QDate date(fields[0], fields[1], fields[2]);
    const QTime time(fields[3], fields[4], fields[5]);
    if (fields[0] < 1 || !date.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime local(date, time, Qt::LocalTime);
    if (local.isValid())
        return local;
    // A time of the hour that summer time skips (a camera clock not yet put forward): it
    // keeps its text and means the moment of the offset in force before the change, which
    // the same time of the day before still has.
    const int offset = QDateTime(date.addDays(-1), time, Qt::LocalTime).offsetFromUtc();
    return QDateTime(date, time, Qt::OffsetFromUTC, offset);
}

QString ExifDateTextOf(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyy:MM:dd hh:mm:ss"));
}

} // namespace lumo
