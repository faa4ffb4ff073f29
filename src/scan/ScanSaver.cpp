/*
 * Writes a scanned picture as a JPEG with Exif metadata. Save builds the record from the request
 * and the "Scan" preset settings, settles the quality through the injected callback, and only then
 * picks a free name for the request's date and writes the file.
 */
#include "scan/ScanSaver.h"

#include "common/FileNames.h"
#include "metadata/ExifDataEx.h"
#include "metadata/ExifFile.h"
#include "settings/Setting.h"

#include <QFileInfo>

namespace lumo {

TScanSaver::TScanSaver(std::function<std::optional<int>()> askQuality) : FAskQuality(std::move(askQuality)) {}

QDate TScanSaver::ScanDate(const QDate& today) {
    return ReadSetting(keys::SetOrigDate) ? ReadSetting(keys::ManualDate) : today;
}

QString TScanSaver::ScanFileName(const QString& folder, const QDate& date) {
    const QString base = IncludeTrailingSeparator(folder) + date.toString(QStringLiteral("yyyyMMdd"));
    QString name = base + QStringLiteral(".jpg");
    // The plain name is tried first, then n counts up from 00; e.g. when base.jpg and base_00.jpg
    // exist, base_01.jpg is returned. rightJustified does not cut, so n = 100 gives _100.
    for (int n = 0; QFileInfo::exists(name); ++n)
        name = base + u'_' + QString::number(n).rightJustified(2, u'0') + QStringLiteral(".jpg");
    return name;
}

TExifDataEx TScanSaver::ScanRecord(const TScanSaveRequest& request) {
    TExifDataEx record;
    record.SetEnforceASCII(false);
    record.SetModel(request.model);
    record.SetDate(TExifDate::Digitized, request.now);
    record.SetDate(TExifDate::Original, QDateTime(request.date, QTime(0, 0)));
    if (request.withPresets) {
        record.SetTitle(ReadSetting(keys::ScanTitle));
        record.SetAuthor(ReadSetting(keys::ScanAuthor));
        record.SetSubject(ReadSetting(keys::ScanSubject));
        record.SetKeywords(ReadSetting(keys::ScanKeywords));
        record.SetDescription(ReadSetting(keys::ScanDescription));
        record.SetComments(ReadSetting(keys::ScanComments));
    }
    return record;
}

std::optional<QString> TScanSaver::Save(const QImage& picture, const TScanSaveRequest& request,
                                        QStringList* notes) {
    const TExifDataEx record = ScanRecord(request);
    // Without a callback the quality is 90 and nothing is asked. A cancelled question returns
    // before any name is chosen, so nothing is written.
    const std::optional<int> quality = FAskQuality ? FAskQuality() : std::optional<int>(90);
    if (!quality)
        return std::nullopt;
    const QString path = ScanFileName(request.folder, request.date);
    TJpegStoreOptions store;
    // The answer is kept in JPEG's range: 0 becomes 1, 150 becomes 100.
    store.quality = std::clamp(*quality, 1, 100);
    store.dotsPerInch = request.dotsPerInch;
    const QStringList given = SaveJpegWithExif(path, picture, record, store);
    if (notes)
        *notes = given;
    return path;
}

} // namespace lumo
