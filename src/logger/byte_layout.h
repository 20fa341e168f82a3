#pragma once
// Explicit byte-order accessors for records exchanged with loggers. Records are
// kept as plain byte arrays; every multi-byte field goes through these accessors so
// the layout never depends on the host's endianness or struct packing.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace byte_layout {

inline std::uint16_t ReadU16Le(std::span<const std::uint8_t> b, std::size_t off)
{
    return static_cast<std::uint16_t>(b[off] | (b[off + 1] << 8));
}

inline std::uint32_t ReadU32Le(std::span<const std::uint8_t> b, std::size_t off)
{
    return static_cast<std::uint32_t>(b[off]) | (static_cast<std::uint32_t>(b[off + 1]) << 8) |
           (static_cast<std::uint32_t>(b[off + 2]) << 16) | (static_cast<std::uint32_t>(b[off + 3]) << 24);
}

inline float ReadF32Le(std::span<const std::uint8_t> b, std::size_t off)
{
    return std::bit_cast<float>(ReadU32Le(b, off));
}

inline void WriteU16Le(std::span<std::uint8_t> b, std::size_t off, std::uint16_t v)
{
    b[off] = static_cast<std::uint8_t>(v & 0xFF);
    b[off + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void WriteU32Le(std::span<std::uint8_t> b, std::size_t off, std::uint32_t v)
{
    for (std::size_t i = 0; i < 4; ++i)
        b[off + i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

inline void WriteF32Le(std::span<std::uint8_t> b, std::size_t off, float v)
{
    WriteU32Le(b, off, std::bit_cast<std::uint32_t>(v));
}

inline std::uint16_t ReadU16Be(std::span<const std::uint8_t> b, std::size_t off)
{
    return static_cast<std::uint16_t>((b[off] << 8) | b[off + 1]);
}

inline std::uint32_t ReadU32Be(std::span<const std::uint8_t> b, std::size_t off)
{
    return (static_cast<std::uint32_t>(b[off]) << 24) | (static_cast<std::uint32_t>(b[off + 1]) << 16) |
           (static_cast<std::uint32_t>(b[off + 2]) << 8) | static_cast<std::uint32_t>(b[off + 3]);
}

inline float ReadF32Be(std::span<const std::uint8_t> b, std::size_t off)
{
    return std::bit_cast<float>(ReadU32Be(b, off));
}

inline void WriteU16Be(std::span<std::uint8_t> b, std::size_t off, std::uint16_t v)
{
    b[off] = static_cast<std::uint8_t>(v >> 8);
    b[off + 1] = static_cast<std::uint8_t>(v & 0xFF);
}

inline void WriteU32Be(std::span<std::uint8_t> b, std::size_t off, std::uint32_t v)
{
    for (std::size_t i = 0; i < 4; ++i)
        b[off + i] = static_cast<std::uint8_t>((v >> (8 * (3 - i))) & 0xFF);
}

inline void WriteF32Be(std::span<std::uint8_t> b, std::size_t off, float v)
{
    WriteU32Be(b, off, std::bit_cast<std::uint32_t>(v));
}

} // namespace byte_layout
