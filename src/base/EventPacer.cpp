#include "base/EventPacer.h"

#include <utility>

namespace base {

namespace {

// Readings closer together than this share of the interval let the stride grow; one later than
// this share sets it back to a reading a step. So the listeners are heard at most about an eighth
// of the interval late.
constexpr int CloseShare = 16;
constexpr int LateShare = 8;

} // namespace

TEventPacer::TEventPacer(TClock::duration interval, TNow now)
    : FInterval(interval), FNow(std::move(now)) {
    FLastDue = FLastReading = Now();
}

bool TEventPacer::Due() {
    if (++FSteps < FStride)
        return false;
    FSteps = 0;
    const TClock::time_point now = Now();
    const TClock::duration sinceReading = now - FLastReading;
    FLastReading = now;
    if (sinceReading > FInterval / LateShare)
        FStride = 1;
    else if (sinceReading < FInterval / CloseShare && FStride < MaxStride)
        FStride *= 2;
    if (now - FLastDue < FInterval)
        return false;
    FLastDue = now;
    return true;
}

void TEventPacer::Restart() {
    FLastDue = FLastReading = Now();
    FSteps = 0;
}

} // namespace base
