#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace ordalis {

// A fixed block of image bytes, zero at the start, filled field by field as little-endian
// unsigned numbers. Every number is cut to the low bits of its field, whatever the host's layout.
template <std::size_t N> class ImageBuffer
{
public:
    void put8(std::size_t offset, std::uint64_t value) { putLittleEndian(offset, value, 1); }
    void put16(std::size_t offset, std::uint64_t value) { putLittleEndian(offset, value, 2); }
    void put32(std::size_t offset, std::uint64_t value) { putLittleEndian(offset, value, 4); }

    template <std::size_t M> void putBytes(std::size_t offset, const std::array<std::uint8_t, M> &bytes)
    {
        static_assert(M <= N);
        for (std::size_t i = 0; i < M; ++i) {
            m_bytes.at(offset + i) = bytes[i];
        }
    }

    [[nodiscard]] const std::array<std::uint8_t, N> &bytes() const { return m_bytes; }

private:
    void putLittleEndian(std::size_t offset, std::uint64_t value, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i) {
            m_bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }

    std::array<std::uint8_t, N> m_bytes{};
};

} // namespace ordalis
