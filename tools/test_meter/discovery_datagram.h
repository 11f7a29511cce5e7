#pragma once
// The 170-byte search datagram that the tool sends to find Ethernet modules.
// The responder answers only a datagram equal to this one. Ten bytes a line,
// in order; it begins with "Z" (90) and "L" (76).

#include <array>
#include <cstdint>

namespace testmeter {

inline constexpr std::array<std::uint8_t, 170> kDiscoveryDatagram = {
    90, 76, 0, 99, 192, 246, 18, 0, 212, 177,    //   0-9
    207, 99, 48, 219, 221, 99, 88, 84, 60, 0,    //  10-19
    229, 88, 60, 0, 1, 0, 0, 0, 88, 84,          //  20-29
    60, 0, 120, 177, 207, 99, 52, 62, 60, 0,     //  30-39
    116, 113, 66, 0, 88, 84, 60, 0, 200, 74,     //  40-49
    69, 0, 0, 0, 0, 0, 224, 62, 60, 0,           //  50-59
    64, 62, 60, 0, 204, 246, 18, 0, 176, 168,    //  60-69
    206, 99, 1, 0, 0, 0, 0, 0, 0, 0,             //  70-79
    0, 0, 0, 0, 0, 0, 0, 0, 1, 0,                //  80-89
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                //  90-99
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                // 100-109
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                // 110-119
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                // 120-129
    0, 0, 108, 0, 0, 0, 108, 0, 0, 0,            // 130-139
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                // 140-149
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                // 150-159
    0, 0, 0, 0, 221, 49, 16, 5, 191, 16,         // 160-169
};
static_assert(kDiscoveryDatagram.size() == 170);
static_assert(kDiscoveryDatagram[0] == 'Z' && kDiscoveryDatagram[1] == 'L');

} // namespace testmeter
