#pragma once
// The data bytes and Modbus/TCP frames of one setting: the IEEE-754 and
// 32-bit integer encoders, the function-16 write of two registers and the
// function-3 read of two registers. Every 16-bit field goes high byte first.
#include <array>
#include <cstdint>
#include <optional>

namespace settings {

// The four data bytes of a setting, most significant first (I1 to I4).
using DataBytes = std::array<uint8_t, 4>;

// The double rounded to the nearest single (ties to even); beyond the
// single range it becomes an infinity, as IEEE-754 rounding gives it.
float roundToSingle(double value);

// The value rounded to the nearest single; sign and exponent in the first
// byte, the lowest mantissa byte in the last.
DataBytes DoubleToIEEE32(double dValue);

// The value's two's-complement bytes, bits 31-24 first.
DataBytes longTobyte(int32_t dValue);

// What the first step of a long write puts into the counter.
inline constexpr DataBytes kLongWriteFirstStep{0x00, 0x00, 0x00, 0x01};

// The register address as it goes on the wire for this type code. 200 to
// 280 send the address whole; every other code sends a zero high byte and
// the address as the low byte, which only an address below 256 fits
// (nothing otherwise: such a write or read must not go out).
std::optional<uint16_t> settingWireAddress(int typeCode, uint16_t address);

using SettingWriteFrame = std::array<uint8_t, 17>;
using SettingReadRequest = std::array<uint8_t, 12>;

// 00 00 00 00 00 0B 01 10, address, 00 02 04, the four data bytes.
SettingWriteFrame setting_write_frame(uint16_t address, const DataBytes &data);

// 00 00 00 00 00 06 01 03, address, 00 02: the read of one setting.
SettingReadRequest setting_read_request(uint16_t address);

} // namespace settings
