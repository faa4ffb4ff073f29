#include "common/Clock.h"

namespace lumo {

namespace {
std::function<QDateTime()>& Source() {
    static std::function<QDateTime()> source;
    return source;
}
} // namespace

QDateTime CurrentDateTime() {
    return Source() ? Source()() : QDateTime::currentDateTime();
}

void SetDateTimeSourceForTests(std::function<QDateTime()> source) {
    Source() = std::move(source);
}

TFakeClock::TFakeClock(QDateTime start) : FNow(std::move(start)) {
    SetDateTimeSourceForTests([this] { return FNow; });
}

TFakeClock::~TFakeClock() {
    SetDateTimeSourceForTests({});
}

} // namespace lumo
