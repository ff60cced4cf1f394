// TEventPacer tells a long loop when its listeners are due to hear from it (progress shown, the
// window's events handled): once an interval has passed since they last did. A loop of a few
// microseconds a step must not pay a clock reading a step, nor a slow one (calls into another
// process) go long without one: the clock is read every so many steps, that number doubling
// while readings come close together and falling back to one as soon as a reading comes late.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace base {

class TEventPacer {
public:
    using TClock = std::chrono::steady_clock;
    // The clock read; tests give one of their own.
    using TNow = std::function<TClock::time_point()>;

    explicit TEventPacer(TClock::duration interval, TNow now = {});

    // Called once a step: true when the interval has passed since the listeners were last due
    // (or since Restart).
    bool Due();
    // The listeners have just been heard: the next interval starts now, so that time they took
    // (a window repainting) does not make them due again at the next step.
    void Restart();

    // The steps between two clock readings at the moment.
    std::uint32_t Stride() const { return FStride; }
    // The most steps between two readings.
    static constexpr std::uint32_t MaxStride = 256;

private:
    TClock::duration FInterval;
    TNow FNow;
    TClock::time_point FLastDue;
    TClock::time_point FLastReading;
    std::uint32_t FStride = 1;
    std::uint32_t FSteps = 0;

    TClock::time_point Now() const { return FNow ? FNow() : TClock::now(); }
};

} // namespace base
