// Settings lists of type codes 40, 80, 140 and 180. Positions 0 to 39 are
// common to all four; the lists go apart after that.
#include "settings/settings_lists.h"

namespace settings::lists {
namespace {

// Positions 0 to 39 of all four lists.
constexpr std::array<SettingEntry, 40> kCommon{{
    {"Demand Reset", 0}, // 0
    {"Demand Period", 2}, // 1
    {"System Voltage", 6}, // 2
    {"System Current", 8}, // 3
    {"System Type", 10}, // 4
    {"Pulse Width", 12}, // 5
    {"Energy Reset", 14}, // 6
    {"Run/On Hour and Intr Reset", 16}, // 7
    {"RS485 set-up", 18}, // 8
    {"Node Address", 20}, // 9
    {"Pulse Divisor", 22}, // 10
    {"Min Reset", 24}, // 11
    {"Max Reset", 26}, // 12
    {"Analog out 1-Para Sel", 28}, // 13
    {"Analog out 2-Para Sel", 30}, // 14
    {"PT Primary", 32}, // 15
    {"CT Primary", 34}, // 16
    {"System Power", 36}, // 17
    {"Register order/Word Order", 40}, // 18
    {"CT Secondary", 42}, // 19
    {"PT Secondary", 44}, // 20
    {"Relay1 output select", 46}, // 21
    {"Pulse1/Limit1 Parameter Select", 48}, // 22
    {"Limit1 Trip point", 50}, // 23
    {"Hysteresis (Limit1)", 52}, // 24
    {"Limit1 delay (On)", 54}, // 25
    {"Limit1 delay (Off)", 56}, // 26
    {"Relay 2 output select", 58}, // 27
    {"Pulse 2/Limit2 Parameter select", 60}, // 28
    {"Limit2 Trip point", 62}, // 29
    {"Hysteresis (Limit2)", 64}, // 30
    {"Limit2 delay (On)", 66}, // 31
    {"Limit2 delay (Off)", 68}, // 32
    {"Password", 70}, // 33
    {"Limit1 Configuration select", 72}, // 34
    {"Limit2 Configuration select", 74}, // 35
    {"Auto scroll", 76}, // 36
    {"30 mA Noise Current", 78}, // 37
    {"Energy on RS485", 4}, // 38
    {"Energy digit reset count", 38}, // 39
}};

// The display entries of 80 (positions 41 to 51) and 180 (43 to 53).
constexpr std::array<SettingEntry, 11> kDisplay{{
    {"Brightness", 84},
    {"Contrast", 86},
    {"RED colour Phase1", 88},
    {"Green colour Phase1", 90},
    {"Blue colour Phase1", 92},
    {"RED colour Phase2", 94},
    {"Green colour Phase2", 96},
    {"Blue colour Phase2", 98},
    {"RED colour Phase3", 100},
    {"Green colour Phase3", 102},
    {"Blue colour Phase3", 104},
}};

// The twelve start counts of 140 (positions 43 to 54) and 180 (54 to 65).
constexpr std::array<SettingEntry, 12> kStartCounts{{
    {"Imp Act Energy Start Count", 106},
    {"Exp Act Energy Start Count", 108},
    {"Imp React Energy Start Count", 110},
    {"Exp React Energy Start Count", 112},
    {"Apparant Energy Start Count ", 114},
    {"Ampere Hour Start Count ", 116},
    {"Imp Act Energy OF Start Count", 118},
    {"Exp Act Energy OF Start Count", 120},
    {"Imp React Energy OF Start Count", 122},
    {"Exp React Energy OF Start Count", 124},
    {"Apparant Energy OF Start Count", 126},
    {"Ampere Hour OF Start Count", 128},
}};

// List 40 ends with this single block, so its firmware entry sits at position 40 and list40() has
// 41 entries. Its value 96 is also held by "Green colour Phase2" in kDisplay, but list 40 takes no
// display block, so no value repeats within the list.
constexpr std::array<SettingEntry, 1> kFirmware40{{{"Firmware Version", 96}}};
// List 80 puts its firmware entry at position 40, right after the common block, and the display
// block follows at 41 to 51. The value 122 also appears in kStartCounts, which list 80 does not
// take.
constexpr std::array<SettingEntry, 1> kFirmware80{{{"Firmware Version", 122}}};
// Lists 140 and 180 share this block at positions 40 to 42: firmware first, then the two entries
// whose values 80 and 82 continue the even run of the common block.
constexpr std::array<SettingEntry, 3> kHeader140{{
    {"Firmware Version", 186},
    {"Energy Update Rate", 80},
    {"Velka Master Model", 82},
}};

// concat copies the blocks in argument order, so the order of arguments fixes every position. List
// 180 is common 0 to 39, header 40 to 42, display 43 to 53, then start counts 54 to 65.
constexpr auto kList40 = concat(kCommon, kFirmware40);
constexpr auto kList80 = concat(kCommon, kFirmware80, kDisplay);
constexpr auto kList140 = concat(kCommon, kHeader140, kStartCounts);
constexpr auto kList180 = concat(kCommon, kHeader140, kDisplay, kStartCounts);
// These sizes break the build if a block grows or shrinks: 40 + 1 = 41, 40 + 1 + 11 = 52, 40 + 3 +
// 12 = 55, and 40 + 3 + 11 + 12 = 66.
static_assert(kList40.size() == 41);
static_assert(kList80.size() == 52);
static_assert(kList140.size() == 55);
static_assert(kList180.size() == 66);

} // namespace

// Each span views a namespace-scope constant array, so it stays valid for the whole run of the
// program.
std::span<const SettingEntry> list40() { return kList40; }
std::span<const SettingEntry> list80() { return kList80; }
std::span<const SettingEntry> list140() { return kList140; }
std::span<const SettingEntry> list180() { return kList180; }

} // namespace settings::lists
