/*
 * Checks that ForEachOnEveryProcessor runs the work once per index, for counts 0, 1 and 1000 and
 * thread counts 0, 1 and 8, and that an exception thrown by one item reaches the caller.
 */
#include "logger/every_processor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(EveryProcessor, DoesEveryWorkOnceWhateverTheThreads)
{
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{1000}}) {
        for (const std::size_t threads : {std::size_t{0}, std::size_t{1}, std::size_t{8}}) {
            // The counters are atomic because items may run at once on several threads; a count of
            // 2 would show an index done twice.
            std::vector<std::atomic<int>> done(count);
            ForEachOnEveryProcessor(count, threads, [&](std::size_t i) { ++done[i]; });
            for (std::size_t i = 0; i < count; ++i)
                ASSERT_EQ(done[i].load(), 1) << "work " << i << " of " << count << " on " << threads << " threads";
        }
    }
}

TEST(EveryProcessor, AWorkThatThrowsIsThrownAgainOnceAllHaveStopped)
{
    std::atomic<int> running{0};
    try {
        ForEachOnEveryProcessor(1000, 8, [&](std::size_t i) {
            ++running;
            const bool fails = i % 100 == 3;
            --running;
            if (fails)
                throw std::runtime_error("work " + std::to_string(i));
        });
        FAIL() << "nothing was thrown";
    } catch (const std::runtime_error& e) {
        // Several items throw and which one arrives is not fixed, so only the prefix is checked.
        EXPECT_EQ(std::string(e.what()).substr(0, 5), "work ");
    }
    EXPECT_EQ(running.load(), 0);
}

} // namespace
