#include "common/FileNameDate.h"

#include "common/FileNames.h"

namespace lumo {

namespace {
inline bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
} // namespace

QDateTime TFileNameDate::toDateTime() const {
    if (year == 0)
        return {};
    const QDate d(year, month == 0 ? 1 : month, day == 0 ? 1 : day);
    const QTime t(hour, minute, second);
    if (!d.isValid() || !t.isValid())
        return {};
    return QDateTime(d, t, Qt::LocalTime);
}

TFileNameDate ParseFileNameDate(const QString& fileName) {
    TFileNameDate r;
    QString name = ExtractFileName(fileName);
    r.rest = name;
    int n = 0;
    while (n < name.size() && IsDigit(name[n]))
        ++n;
    if (n <= 3)
        return r;
    // Character values as digits; a position past the end counts as 0.
    const auto dig = [&](int i) { return i < name.size() ? int(name[i].unicode()) - int(u'0') : 0; };
    if (n == 4) {
        if (name.startsWith(QLatin1String("19")))
            r.year = 1900 + 10 * dig(2) + dig(3);
        else if (name.startsWith(QLatin1String("20")))
            r.year = 2000 + 10 * dig(2) + dig(3);
        else
            return r;
        r.rest = name.mid(4);
        return r;
    }
    int century;
    if (n == 8) {
        if (name.startsWith(QLatin1String("19")))
            century = 1900;
        else if (name.startsWith(QLatin1String("20")))
            century = 2000;
        else
            return r;
        name.remove(0, 2);
        r.rest.remove(0, 2);
    } else {
        century = name[0] < u'5' ? 2000 : 1900;
    }
    // Six digits: yymmdd.
    if (name.size() < 6 || (name[2] != u'0' && name[2] != u'1')) {
        r.year = 0;
        return r;
    }
    if (name[4] < u'0' || name[4] > u'3') {
        r.year = 0;
        return r;
    }
    r.year = century + 10 * dig(0) + dig(1);
    r.month = 10 * dig(2) + dig(3);
    r.day = 10 * dig(4) + dig(5);
    r.rest.remove(0, 6);
    // Time: "_hhmmss" or " hhmmss" after the date.
    if (name.size() > 12 && (name[6] == u' ' || name[6] == u'_')) {
        r.rest.remove(0, 1);
        if (name[7] < u'0' || name[7] > u'2')
            return r;
        r.hour = 10 * dig(7);
        if (!IsDigit(name[8]))
            return r;
        r.hour += dig(8);
        const auto noTime = [&] {
            r.hour = 0;
            r.minute = 0;
        };
        if (name[9] < u'0' || name[9] > u'5') {
            noTime();
            return r;
        }
        r.minute = 10 * dig(9);
        if (!IsDigit(name[10])) {
            noTime();
            return r;
        }
        r.minute += dig(10);
        if (name[11] < u'0' || name[11] > u'5') {
            noTime();
            return r;
        }
        r.second = 10 * dig(11);
        if (IsDigit(name[12])) {
            r.second += dig(12);
            r.rest.remove(0, 6);
        }
    }
    return r;
}

QString FileNameDateText(const QString& name, bool withoutTime, bool dotted) {
    const TFileNameDate d = ParseFileNameDate(name);
    if (d.year == 0)
        return {};
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    const QString year = QStringLiteral("%1").arg(d.year, 4, 10, QLatin1Char('0'));
    QString text;
    if (d.month == 0)
        text = year;
    else if (d.day == 0)
        text = dotted ? two(d.month) + u'.' + year : year + two(d.month);
    else
        text = dotted ? two(d.day) + u'.' + two(d.month) + u'.' + year : year + two(d.month) + two(d.day);
    const bool midnight = d.hour == 0 && d.minute == 0 && d.second == 0;
    if (!withoutTime && !midnight)
        text += dotted ? u' ' + two(d.hour) + u':' + two(d.minute) : u'_' + two(d.hour) + two(d.minute) + two(d.second);
    return text;
}

} // namespace lumo
