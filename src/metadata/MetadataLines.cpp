#include "metadata/MetadataLines.h"

#include "common/FileNameDate.h"
#include "common/PictureFormat.h"
#include "metadata/ExifDataEx.h"

#include <QFile>

namespace lumo {

QString SingleLineValue(const QString& text) {
    QString v = text;
    const qsizetype nul = v.indexOf(QChar(0));
    if (nul >= 0)
        v.truncate(nul);
    qsizetype start = 0;
    while (start < v.size() && v[start] == u' ')
        ++start;
    qsizetype end = v.size();
    while (end > start && v[end - 1] == u' ')
        --end;
    v = v.mid(start, end - start);
    v.remove(u'\n');
    v.replace(u'\r', QChar(0x0005));
    return v;
}

QString MultiLineValue(const QString& value) {
    QString v = value;
    v.replace(QChar(0x0005), QStringLiteral("\r\n"));
    return v;
}

quint64 WindowsFileTime(const QDateTime& t) {
    // 100-nanosecond units between 1601-01-01 and 1970-01-01.
    constexpr quint64 kEpochOffset = 116444736000000000ULL;
    return kEpochOffset + quint64(t.toMSecsSinceEpoch()) * 10000ULL;
}

QString WindowsFileTimeText(const QDateTime& t) {
    return QStringLiteral("%1").arg(WindowsFileTime(t), 16, 16, QLatin1Char('0')).toUpper();
}

QString FileTimeStampText(const QString& path) {
    // Taken in UTC: a local time would look up the time zone for every picture.
    const QDateTime modified = QFile(path).fileTime(QFileDevice::FileModificationTime);
    return modified.isValid() ? WindowsFileTimeText(modified) : QString();
}

QStringList PictureMetadataLines(const QString& path, const TExifDataEx* record) {
    QStringList lines;
    const auto add = [&lines](const char* key, const QString& value) {
        const QString v = SingleLineValue(value);
        if (!v.isEmpty())
            lines << QLatin1String(key) + u'=' + v;
    };
    std::optional<QDateTime> original;
    if (record) {
        add("T", record->Title());
        add("A", record->Author());
        add("D", record->Description());
        add("K", record->getKeywordsEx());
        add("C", record->Comments());
        add("S", record->Subject());
        const QString make = record->Make().trimmed();
        const QString model = record->Model().trimmed();
        if (!make.isEmpty() || !model.isEmpty())
            add("M", make + QStringLiteral(": ") + model);
        const int rating = record->Rating();
        if (rating > 0)
            add("R", QString::number(rating));
        original = record->Date(TExifDate::Original);
    }
    const QString dateOut =
        original ? original->toString(QStringLiteral("yyyyMMdd")) : FileNameDateText(path, true, false);
    if (!dateOut.isEmpty())
        lines << QStringLiteral("DO=") + dateOut;
    if (lines.isEmpty())
        lines << QStringLiteral("DO=1");
    const QString ts = FileTimeStampText(path);
    if (!ts.isEmpty())
        lines << QStringLiteral("TS=") + ts;
    return lines;
}

QStringList ReadPictureMetadataLines(const QString& path) {
    if (GetPictType(path) == pf_jpg) {
        TExifDataEx record;
        record.LoadForReading(path);
        return PictureMetadataLines(path, &record);
    }
    return PictureMetadataLines(path, nullptr);
}

} // namespace lumo
