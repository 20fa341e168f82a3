#pragma once
// The arithmetic of a factory calibration: a gain and offset through two
// measured points, and the average of repeated samples with the extremes
// dropped.

#include <cstdint>
#include <optional>
#include <span>

struct TwoPointCalibration {
    float Gain = 0.0f;   // M
    float Offset = 0.0f; // C
};

// M and C such that raw1 reads reference1 and raw2 reads reference2 under
// value = raw x M + C. Nothing when the two points give no usable line: equal
// raw readings (the line would be vertical), equal references (every raw
// count would read the same value) or a result a float cannot hold.
std::optional<TwoPointCalibration> CalibrateTwoPoint(double reference1, int raw1, double reference2, int raw2);

// The sum less the largest and the smallest sample, divided with integer
// division by the number of samples left. At least three samples.
std::uint16_t TrimmedAverage(std::span<const std::uint16_t> samples);

// (limit - C) / M + 0.5, truncated into the 16-bit range the logger keeps;
// 0 when the gain gives no number.
std::uint16_t RawAtValue(double value, float gain, float offset);
