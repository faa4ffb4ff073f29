#pragma once

#include <QDateTime>
#include <QString>

namespace lumo {

// The date and time a file name begins with ("20171025_171952.jpg", "171025 Rom.jpg",
// "2017_Urlaub.jpg"). Fields stay 0 where the name gives none; year 0 means no date.
struct TFileNameDate {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    QString rest; // the name after the parsed date (and time)

    bool hasDate() const { return year != 0; }
    // Month or day 0 count as 1; invalid without a year or for an impossible date.
    QDateTime toDateTime() const;
};

// Parses the name without its folder (a path is cut to its last component).
TFileNameDate ParseFileNameDate(const QString& name);

// "yyyymmdd" or "dd.mm.yyyy" with as many parts as the name gives ("yyyy", "yyyymm" /
// "mm.yyyy"), followed, unless `withoutTime` and only when the time is not 00:00:00, by
// "_hhmmss" (compact) or " hh:mm" (dotted). Empty when the name gives no year.
QString FileNameDateText(const QString& name, bool withoutTime, bool dotted);

} // namespace lumo
