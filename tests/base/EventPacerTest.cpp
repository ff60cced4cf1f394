#include "base/EventPacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using namespace std::chrono_literals;
using base::TEventPacer;

namespace {

struct TPacedLoop {
    TEventPacer::TClock::time_point Now{};
    int Readings = 0;
    std::vector<TEventPacer::TClock::duration> DueAt; // since the start
};

} // namespace

// A loop at a steady pace, and one that slows down tenfold on the way: the listeners are due once
// the interval has passed, never sooner, and at most a few steps' time later; a fast loop reads
// the clock far less often than once a step.
TEST(EventPacer, DueOnceAnIntervalWithFewClockReadings) {
    const struct {
        const char *Name;
        std::chrono::microseconds FirstStep;
        std::chrono::microseconds LaterStep;
        int Steps;
        std::chrono::microseconds MostLate;
        int MostReadings;
    } cases[] = {
        {"fast", 2us, 2us, 200'000, 30ms / 8 + 1ms, 200'000 / 100},
        {"slow", 5ms, 5ms, 200, 5ms, 200},
        {"slowing", 2us, 20us, 100'000, 30ms / 8 + 256 * 20us, 100'000 / 10},
    };
    for (const auto &c : cases) {
        TPacedLoop loop;
        TEventPacer pacer(30ms, [&loop] {
            ++loop.Readings;
            return loop.Now;
        });
        const auto start = loop.Now;
        loop.Readings = 0;
        for (int i = 0; i < c.Steps; ++i) {
            loop.Now += i < c.Steps / 2 ? c.FirstStep : c.LaterStep;
            if (pacer.Due())
                loop.DueAt.push_back(loop.Now - start);
        }
        ASSERT_GE(loop.DueAt.size(), 2u) << c.Name;
        auto last = TEventPacer::TClock::duration{};
        for (const auto at : loop.DueAt) {
            EXPECT_GE(at - last, 30ms) << c.Name;
            EXPECT_LE(at - last, 30ms + c.MostLate) << c.Name;
            last = at;
        }
        EXPECT_LE(loop.Readings, c.MostReadings) << c.Name;
    }
}

// The time the listeners take (a repaint) starts the next interval after it.
TEST(EventPacer, RestartBeginsTheIntervalAfresh) {
    auto now = TEventPacer::TClock::time_point{};
    TEventPacer pacer(30ms, [&now] { return now; });
    now += 31ms;
    EXPECT_TRUE(pacer.Due());
    now += 200ms; // the listeners take their time
    pacer.Restart();
    now += 29ms;
    EXPECT_FALSE(pacer.Due());
    now += 1ms;
    EXPECT_TRUE(pacer.Due());
}
