#pragma once
// Independent pieces of work (downloads read, files summed up) shared among a
// thread per processor, for jobs whose pieces touch nothing but their own result.

#include <cstddef>
#include <functional>

// work(0) ... work(count - 1), each once, on up to mostThreads threads (this
// one among them), as many as there are processors. The first exception a work
// throws is thrown again here, once every thread has stopped; the works not yet
// begun are then left undone.
void ForEachOnEveryProcessor(std::size_t count, std::size_t mostThreads, const std::function<void(std::size_t)>& work);
