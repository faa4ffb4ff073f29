#pragma once

#include <QDateTime>
#include <functional>

namespace lumo {

// The current local time as the program sees it. Tests replace the source to step time
// without sleeping.
QDateTime CurrentDateTime();
void SetDateTimeSourceForTests(std::function<QDateTime()> source);

// Replaces the time source for the lifetime of the guard.
class TFakeClock {
public:
    explicit TFakeClock(QDateTime start);
    ~TFakeClock();
    TFakeClock(const TFakeClock&) = delete;
    TFakeClock& operator=(const TFakeClock&) = delete;
    void Advance(qint64 seconds) { FNow = FNow.addSecs(seconds); }
    void Set(const QDateTime& t) { FNow = t; }
    QDateTime Now() const { return FNow; }

private:
    QDateTime FNow;
};

} // namespace lumo
