#include "settings/setting_frames.h"

#include <bit>
#include <cmath>
#include <limits>

namespace settings {

// Rounds without leaving the range that the conversion is defined for:
// magnitudes from the midpoint between the largest single and 2^128 up round
// to infinity (the largest single has an odd mantissa, so the tie goes up);
// magnitudes between the largest single and that midpoint round down to it.
float roundToSingle(double value)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    constexpr double kLargest = std::numeric_limits<float>::max();
    constexpr double kOverflowMidpoint = 0x1.ffffffp127;
    if (std::isnan(value))
        return std::numeric_limits<float>::quiet_NaN();
    const double magnitude = std::fabs(value);
    if (magnitude >= kOverflowMidpoint)
        return std::signbit(value) ? -kInfinity : kInfinity;
    if (magnitude > kLargest)
        return static_cast<float>(std::copysign(kLargest, value));
    return static_cast<float>(value);
}

namespace {

DataBytes bigEndian(uint32_t bits)
{
    return {static_cast<uint8_t>(bits >> 24), static_cast<uint8_t>(bits >> 16),
            static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits)};
}

} // namespace

DataBytes DoubleToIEEE32(double dValue)
{
    return bigEndian(std::bit_cast<uint32_t>(roundToSingle(dValue)));
}

DataBytes longTobyte(int32_t dValue)
{
    return bigEndian(static_cast<uint32_t>(dValue));
}

std::optional<uint16_t> settingWireAddress(int typeCode, uint16_t address)
{
    switch (typeCode) {
    case 200:
    case 220:
    case 240:
    case 260:
    case 280: return address;
    default:
        if (address > 0xFF)
            return std::nullopt;
        return address;
    }
}

SettingWriteFrame setting_write_frame(uint16_t address, const DataBytes &data)
{
    return {0x00, 0x00,       // transaction identifier
            0x00, 0x00,       // protocol identifier
            0x00, 0x0B,       // length of the rest
            0x01,             // unit identifier
            0x10,             // write multiple registers
            static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address & 0xFF),
            0x00, 0x02,       // two registers
            0x04,             // four data bytes
            data[0], data[1], data[2], data[3]};
}

SettingReadRequest setting_read_request(uint16_t address)
{
    return {0x00, 0x00, 0x00, 0x00, 0x00, 0x06, // header, length 6
            0x01,                               // unit identifier
            0x03,                               // read holding registers
            static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address & 0xFF),
            0x00, 0x02};                        // two registers
}

} // namespace settings
