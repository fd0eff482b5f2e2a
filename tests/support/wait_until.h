// Waiting in a test: for a condition, never for "long enough". The machine a test runs on
// may be loaded (CI has two busy cores), so a wait polls its condition up to a generous
// limit and, past it, fails the test saying what it waited for; nothing waits forever.
// Front-end tests wait with the event loop running through qt_wait.h.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string_view>
#include <thread>

namespace vellumar::test {

using WaitLimit = std::chrono::milliseconds;

// Far beyond what any wait takes on an idle machine, and still well inside CTest's time-out
// of one test, so a condition that never comes fails the test rather than hanging it.
inline constexpr WaitLimit kWaitLimit{30000};
// Between two looks at the condition when nothing else is to be done meanwhile.
inline constexpr WaitLimit kWaitStep{5};

// Looks at `done` until it holds, calling `step` between looks (pumping events, reading a
// socket, a short sleep); fails with "waited N ms for <what>" once `limit` has passed.
template <class Condition, class Step>
::testing::AssertionResult WaitUntil(Condition&& done, WaitLimit limit, std::string_view what,
                                     Step&& step) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return ::testing::AssertionFailure()
                   << "waited " << limit.count() << " ms for " << what;
        step();
    }
    return ::testing::AssertionSuccess();
}

// The same with a short sleep between looks: for a condition another thread or process
// brings about.
template <class Condition>
::testing::AssertionResult WaitUntil(Condition&& done, WaitLimit limit, std::string_view what) {
    return WaitUntil(std::forward<Condition>(done), limit, what,
                     [] { std::this_thread::sleep_for(kWaitStep); });
}

} // namespace vellumar::test
