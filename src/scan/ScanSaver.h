#pragma once

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace lumo {

class TExifDataEx;

// What a scan is saved with.
struct TScanSaveRequest {
    QString folder;           // the folder on display
    QDate date;               // the day the picture is dated (file name and capture date)
    QDateTime now;            // the digitising time
    QString model;            // the source's product name, the picture's camera model
    bool withPresets = false; // "mit Exif-Texten ": the preset texts of section "Scan" go in
    QSize dotsPerInch;        // the scan's resolution, named in the JPEG header; empty: unknown
};

// Saves a scanned picture into a folder as a JPEG named after its date.
class TScanSaver {
public:
    // `askQuality` settles the JPEG quality (AskJpgQuality): nothing means cancelled.
    explicit TScanSaver(std::function<std::optional<int>()> askQuality);

    // The date scans get: the date field's day ("Files"/"ManualDate") when "Orig.-Datum
    // setzen" is ticked ("Files"/"SetOrigDate"), otherwise `today`.
    static QDate ScanDate(const QDate& today);
    // folder + "yyyymmdd.jpg"; when that exists, the first free folder + "yyyymmdd_NN.jpg"
    // counting from 00 (at least two digits).
    static QString ScanFileName(const QString& folder, const QDate& date);
    // The scan's metadata: camera model, digitised date, capture date at midnight of the
    // day, and with `withPresets` the six preset texts; texts need not be ASCII.
    static TExifDataEx ScanRecord(const TScanSaveRequest& request);

    // Asks for the quality, then writes the picture under the next free name with its
    // metadata. The written path; nothing when the quality question was cancelled (nothing
    // is written). `notes` receives what the writer had to give up. Throws ELumoError when
    // the file cannot be written.
    std::optional<QString> Save(const QImage& picture, const TScanSaveRequest& request,
                                QStringList* notes = nullptr);

private:
    std::function<std::optional<int>()> FAskQuality;
};

} // namespace lumo
