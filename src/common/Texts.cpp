#include "common/Texts.h"

#include <cmath>

namespace lumo {

namespace {
const QDate kDayZero(1899, 12, 30);
}

const QLocale& GermanLocale() {
    static const QLocale locale = [] {
        QLocale l(QLocale::German, QLocale::Germany);
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    return locale;
}

QString SizeText(int64_t bytes) {
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    static const char* const units[] = {" KB", " MB", " GB", " TB"};
    double value = double(bytes);
    int unit = -1;
    do {
        value /= 1024.0;
        ++unit;
    } while (value >= 1024.0 && unit < 3);
    return GermanLocale().toString(value, 'f', 3) + QLatin1String(units[unit]);
}

QString FileTimeText(const QDateTime& t) {
    return t.toString(QStringLiteral("dd.MM.yy hh:mm:ss"));
}

QString CaptureDateText(const QDateTime& t) {
    if (t.time() == QTime(0, 0))
        return t.toString(QStringLiteral("dd.MM.yyyy"));
    return t.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

QString CompactDateTimeText(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyyMMdd_hhmmss"));
}

QString CompactDateText(const QDate& d) {
    return d.toString(QStringLiteral("yyyyMMdd"));
}

int32_t DateToDayNumber(const QDate& d) {
    return int32_t(kDayZero.daysTo(d));
}

QDate DayNumberToDate(int32_t dayNumber) {
    return kDayZero.addDays(dayNumber);
}

double DateTimeToDays(const QDateTime& t) {
    const double days = double(kDayZero.daysTo(t.date()));
    const double fraction = t.time().msecsSinceStartOfDay() / 86400000.0;
    // Before day zero the fraction counts away from zero, as the day count does.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime DaysToDateTime(double days) {
    const double whole = std::trunc(days);
    const double fraction = std::fabs(days - whole);
    const QDate d = kDayZero.addDays(qint64(whole));
    const QTime t = QTime::fromMSecsSinceStartOfDay(int(std::llround(fraction * 86400000.0)) % 86400000);
    return QDateTime(d, t, Qt::LocalTime);
}

} // namespace lumo
