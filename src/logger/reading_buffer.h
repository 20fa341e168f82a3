#pragma once
// The raw readings of one download, one entry per stored value (two per reading
// time for the humidity models). Owned by whoever owns the logger.

#include <cstddef>
#include <vector>

class ReadingBuffer {
public:
    static constexpr std::size_t Capacity = 65536;

    ReadingBuffer() : entries_(Capacity, 0.0f) {}

    std::size_t size() const { return entries_.size(); }
    float& operator[](std::size_t i) { return entries_[i]; }
    float operator[](std::size_t i) const { return entries_[i]; }
    float* data() { return entries_.data(); }
    const float* data() const { return entries_.data(); }

private:
    std::vector<float> entries_;
};
