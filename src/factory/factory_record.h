#pragma once
// The factory update record: 256 bytes written in place of the settings block
// with action code 4, after which the logger takes over its calibration,
// serial number and factory texts. Some fields are big-endian, unlike the
// settings block; every field goes through an explicit accessor.

#include "logger/logger_settings.h"

#include <array>
#include <cstdint>
#include <span>

// The serial number an uncalibrated logger carries.
inline constexpr std::uint32_t kDefaultSerialNumber = 987654321;

class FactoryUpdateRecord {
public:
    static constexpr std::size_t Size = 256;

    std::span<const std::uint8_t, Size> Bytes() const { return bytes_; }
    bool operator==(const FactoryUpdateRecord&) const = default;

    std::uint8_t TypeCode() const { return bytes_[0]; }
    // The type the logger is to have; the record always carries action code 4.
    void SetTypeCode(std::uint8_t type);
    void SetBatteryLowThreshold(std::uint16_t v);  // u16 big-endian at 4
    void SetGain(float m);                         // f32 big-endian at 8
    void SetOffset(float c);                       // f32 big-endian at 12
    void SetInputRangeFactor(float v);             // f32 little-endian at 16
    void SetCoLimit(std::uint16_t v);              // u16 little-endian at 20
    void SetTcGain(float m2);                      // f32 big-endian at 24
    void SetTcOffset(float c2);                    // f32 big-endian at 28
    void SetSerialNumber(std::uint32_t v);         // u32 little-endian at 52
    // Byte 217, the sensor life month of a carbon monoxide logger.
    void SetByte(std::size_t offset, std::uint8_t v) { bytes_[offset] = v; }
    // Bytes 216 to 223, in the layout of the settings block.
    void SetSensorDates(std::span<const std::uint8_t, 8> dates);

    // Every field from the logger's settings block: type code, battery
    // threshold, gain, offset, input range factor, carbon monoxide limit,
    // serial number, the factory texts and (carbon monoxide loggers) the
    // sensor dates.
    void FillFromSettings(const LoggerSettings& settings);
    // The factory texts that go with the record's type code.
    void PutDefaultTexts();

private:
    std::array<std::uint8_t, Size> bytes_{};
};

// The carbon monoxide limit of a type code for a gain and offset: the raw
// count at 1000 ppm for type 9, 65534 for type 11, else 0.
std::uint16_t CoLimit(int typeCode, float gain, float offset);
