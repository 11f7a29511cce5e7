#pragma once
// The settings lists of every meter type code: the entry texts that fill the
// settings list on tab 0, in list order, each with the protocol address of the
// first of the two holding registers that hold the setting. A position in a
// list (0-based) is the only link between the name the operator picks and the
// register that is read or written.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace settings {

struct SettingEntry
{
    std::string_view text; // shown exactly as it stands, blanks included
    uint16_t address;      // first of the two holding registers, always even
};

// The entries that fill the settings list for a type code, in list order.
// Codes from 1 to 80 get the list of 40, or of 80 for 80 itself; 100 and 120
// share one list; codes 140 to 180 get the list of 140, or of 180 for 180
// itself; 200, 220, 240, 260 and 280 each have their own. Any other code has
// none (empty span), 0 (no model chosen yet) included.
std::span<const SettingEntry> settingsList(int typeCode);

// The register address of a list position for a type code, or nothing when
// the type code's address table does not hold that position (-1, a position
// past the end, a code without a table, 0 among them). The tables are not
// always the list: codes 1 to 79 other than 40 have addresses for positions
// 0 to 39 only, and codes 141 to 179 have none at all.
std::optional<uint16_t> settingAddress(int typeCode, int position);

// The position of "Password" in the type code's list (what the network
// UPDATE passes to read the device password), or nothing for a code that has
// none: 33 for 40/80/140/180, 30 for 100/120, 27 for 200, 29 for 220/240,
// 15 for 260/280.
std::optional<int> passwordSettingIndex(int typeCode);

// How a setting's value goes to the meter. Start counts and overflow counts
// are the long-valued settings: 32-bit integers written in two steps after a
// limit read. Everything else is an IEEE-754 single.
enum class SettingKind { Float, StartCount, OverflowCount };

// By position alone: 200 from 92 (overflow counts from 97), 220 from 40
// (from 45), 240 from 51 (from 56), 260/280 from 153 (from 158, which
// also covers the later counters of the 280 list). Positions past the end of
// a list keep the kind of the last block.
SettingKind settingKind(int typeCode, int position);
inline bool isLongValued(int typeCode, int position)
{
    return settingKind(typeCode, position) != SettingKind::Float;
}

// "RTC Day of the week" of type code 200 can only be read.
bool isWriteLocked(int typeCode, int position);

// The limit read sent when a long-valued setting is chosen: the register read
// (function 3, two registers) and the variable its value fills.
enum class LimitTarget { EnergyDigits, EnergyOutputMode };
struct LimitRead
{
    uint16_t address;
    LimitTarget target;
};

// 200/220/240: "Energy Digit Reset Count" (6038) into the digit count before
// a start count, "Energy Output" (6004) into the output mode before an
// overflow count. 260/280 mirror this with their own registers: "Energy digit
// reset count" (6022) before a start count, "Energy Resolution / unit" (6020)
// before any later counter. Nothing for a setting that is not long-valued.
std::optional<LimitRead> limitRead(int typeCode, int position);

// The write check goes by the register: counters below 812 are start counts
// and are held to the start-count limit, 812 and above to the overflow-count
// limit.
inline constexpr uint16_t kFirstOverflowCountAddress = 812;
inline bool isStartCountAddress(uint16_t address) { return address < kFirstOverflowCountAddress; }

// 10 to the power of the digit count, minus 1. A digit count of 10 or more
// allows every 32-bit value.
int32_t startCountLimit(uint8_t energyDigits);

// 99999999, 99999 or 99 for output modes 1, 2 and 3; any other mode keeps the
// previous limit.
int32_t overflowCountLimit(uint8_t energyOutputMode, int32_t previous);

// The limit that applies to a counter at this address.
inline int32_t countLimitFor(uint16_t address, int32_t startLimit, int32_t overflowLimit)
{
    return isStartCountAddress(address) ? startLimit : overflowLimit;
}

// A limit read's value as the byte stored in the digit count or output mode:
// rounded to the nearest whole number (a half to the even neighbour); nothing
// when that is not 0 to 255 (or not a number), in which case the stored value
// stays as it was.
std::optional<uint8_t> limitByte(double value);

} // namespace settings
