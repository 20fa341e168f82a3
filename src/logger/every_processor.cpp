#include "logger/every_processor.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

void ForEachOnEveryProcessor(std::size_t count, std::size_t mostThreads, const std::function<void(std::size_t)>& work)
{
    std::atomic<std::size_t> next{0};
    std::mutex failedLock;
    std::exception_ptr failed;
    const auto worker = [&] {
        try {
            for (std::size_t i = next++; i < count; i = next++)
                work(i);
        } catch (...) {
            const std::lock_guard lock(failedLock);
            if (!failed)
                failed = std::current_exception();
            next = count;
        }
    };
    const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = std::min({processors, std::max<std::size_t>(mostThreads, 1), count});
    {
        std::vector<std::jthread> others;
        for (std::size_t t = 1; t < threads; ++t)
            others.emplace_back(worker);
        worker();
    }
    if (failed)
        std::rethrow_exception(failed);
}
