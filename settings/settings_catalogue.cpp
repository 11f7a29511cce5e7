/*
 * Maps a meter type code and a 0-based list position to what the settings panel needs: the list to
 * show, the register to address, where "Password" sits, how a value is encoded and, for counters,
 * which limit register to read and how its byte becomes a 32-bit limit. The shown list and the
 * address come from two separate lookups over the same per-type arrays, so a position can be shown
 * yet have no address. Every function is a lookup with no shared state. The caller keeps the digit
 * count and output mode between limitByte, startCountLimit and overflowCountLimit.
 */
#include "settings/settings_catalogue.h"

#include "settings/settings_lists.h"

#include <cmath>
#include <limits>

namespace settings {

std::span<const SettingEntry> settingsList(int typeCode)
{
    // 0 means no model is chosen yet: no list, so nothing can be picked
    // that the chosen model would write to another register.
    if (typeCode <= 0)
        return {};
    // Codes 1 to 79 land here too, so 60 gets the list of 40; codes 81 to 99 fall through to the
    // switch and get nothing.
    if (typeCode <= 80)
        return typeCode == 80 ? lists::list80() : lists::list40();
    if (typeCode == 100 || typeCode == 120)
        return lists::list100();
    // This is checked before the switch, so 160 gets the list of 140 even though addressTable has
    // no table for 160.
    if (typeCode >= 140 && typeCode <= 180)
        return typeCode == 180 ? lists::list180() : lists::list140();
    switch (typeCode) {
    case 200: return lists::list200();
    case 220: return lists::list220();
    case 240: return lists::list240();
    case 260: return lists::list260();
    case 280: return lists::list280();
    default: return {};
    }
}

namespace {

// Positions 0 to 39 are all that the codes up to 80 other than 40 and 80
// have addresses for: position 40 "Firmware Version" sits at a different
// register in 40 and 80.
constexpr int kCommonHnPositions = 40;

// Unlike settingsList, this answers only the codes that have their own table, and it decides which
// positions settingAddress can resolve.
std::span<const SettingEntry> addressTable(int typeCode)
{
    switch (typeCode) {
    case 40: return lists::list40();
    case 80: return lists::list80();
    case 100:
    case 120: return lists::list100();
    case 140: return lists::list140();
    case 180: return lists::list180();
    case 200: return lists::list200();
    case 220: return lists::list220();
    case 240: return lists::list240();
    case 260: return lists::list260();
    case 280: return lists::list280();
    default:
        // Codes 1 to 79 get positions 0 to 39 only. Code 40 never reaches this line, because its
        // case above returns the full list.
        if (typeCode > 0 && typeCode < 80)
            return lists::list40().first(kCommonHnPositions);
        return {};
    }
}

} // namespace

std::optional<uint16_t> settingAddress(int typeCode, int position)
{
    const auto table = addressTable(typeCode);
    // For example, code 100 position 42 gives 150, while code 60 position 40 gives nothing
    // although its list shows that entry.
    if (position < 0 || static_cast<std::size_t>(position) >= table.size())
        return std::nullopt;
    return table[static_cast<std::size_t>(position)].address;
}

// Each index must match the "Password" entry of that code's list. For 200 it is 9 + 18 = 27; the
// two entries of kSegment2 make it 29 for 220 and 240.
std::optional<int> passwordSettingIndex(int typeCode)
{
    switch (typeCode) {
    case 40:
    case 80:
    case 140:
    case 180: return 33;
    case 100:
    case 120: return 30;
    case 200: return 27;
    case 220:
    case 240: return 29;
    case 260:
    case 280: return 15;
    default: return std::nullopt;
    }
}

namespace {

// These are the positions in the type code's list where the five start counts begin and where the
// overflow counts begin.
struct CounterBlock
{
    int firstStartCount;
    int firstOverflowCount;
};

std::optional<CounterBlock> counterBlock(int typeCode)
{
    switch (typeCode) {
    case 200: return CounterBlock{92, 97};
    case 220: return CounterBlock{40, 45};
    case 240: return CounterBlock{51, 56};
    case 260:
    case 280: return CounterBlock{153, 158};
    default: return std::nullopt;
    }
}

} // namespace

SettingKind settingKind(int typeCode, int position)
{
    const auto block = counterBlock(typeCode);
    // Codes without a block (40, 100, 140 and the rest) are Float at every position. For example,
    // 220 position 44 is a StartCount (register 808) and 45 is an OverflowCount (812).
    if (!block || position < block->firstStartCount)
        return SettingKind::Float;
    return position < block->firstOverflowCount ? SettingKind::StartCount
                                                 : SettingKind::OverflowCount;
}

bool isWriteLocked(int typeCode, int position)
{
    return typeCode == 200 && position == 40;
}

std::optional<LimitRead> limitRead(int typeCode, int position)
{
    const SettingKind kind = settingKind(typeCode, position);
    if (kind == SettingKind::Float)
        return std::nullopt;
    const bool start = kind == SettingKind::StartCount;
    if (typeCode == 260 || typeCode == 280) {
        // "Energy digit reset count" and "Energy Resolution / unit"
        return start ? LimitRead{6022, LimitTarget::EnergyDigits}
                     : LimitRead{6020, LimitTarget::EnergyOutputMode};
    }
    // "Energy Digit Reset Count" and "Energy Output"
    return start ? LimitRead{6038, LimitTarget::EnergyDigits}
                 : LimitRead{6004, LimitTarget::EnergyOutputMode};
}

int32_t startCountLimit(uint8_t energyDigits)
{
    // 10 to the 10th would not fit in int32_t, while up to 9 digits the loop stays in range: 6
    // gives 999999 and 0 gives 0.
    if (energyDigits >= 10)
        return std::numeric_limits<int32_t>::max();
    int32_t power = 1;
    for (int i = 0; i < energyDigits; ++i)
        power *= 10;
    return power - 1;
}

int32_t overflowCountLimit(uint8_t energyOutputMode, int32_t previous)
{
    switch (energyOutputMode) {
    case 1: return 99999999;
    case 2: return 99999;
    case 3: return 99;
    // Mode 0, or any mode above 3, leaves the limit the caller already had.
    default: return previous;
    }
}

std::optional<uint8_t> limitByte(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value); // the default mode: half to even
    // 2.5 rounds to 2, and 255.5 rounds to 256 and is refused. -0.4 rounds to -0.0, which is not
    // below 0, so it gives 0.
    if (rounded < 0 || rounded > 255)
        return std::nullopt;
    return static_cast<uint8_t>(rounded);
}

} // namespace settings
