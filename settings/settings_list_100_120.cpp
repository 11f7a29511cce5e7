// Settings list of type codes 100 and 120, which share list and addresses.
#include "settings/settings_lists.h"

namespace settings::lists {
namespace {

// Register 100 belongs to no entry; "Version Number" sits at 150.
constexpr std::array<SettingEntry, 54> kList100{{
    {"Demand integration time", 2}, // 0
    {"Energy Output", 4}, // 1
    {"System Voltage", 6}, // 2
    {"System Current", 8}, // 3
    {"System Type", 10}, // 4
    {"Pulse Width", 12}, // 5
    {"Reset Parameters", 14}, // 6
    {"Number of Poles", 16}, // 7
    {"RS485 set-up", 18}, // 8
    {"Node Address", 20}, // 9
    {"Pulse Divisor", 22}, // 10
    {"PT Primary", 32}, // 11
    {"CT Primary", 34}, // 12
    {"System Power", 36}, // 13
    {"Energy Digit Reset Count", 38}, // 14
    {"Register order/Word Order", 40}, // 15
    {"CT Secondary", 42}, // 16
    {"PT Secondary", 44}, // 17
    {"Relay 1 output select", 46}, // 18
    {"Pulse 1/Limit 1 Parameter Select", 48}, // 19
    {"Limit 1 Trip point", 50}, // 20
    {"Limit 1 Hysteresis", 52}, // 21
    {"Limit 1 delay (On)", 54}, // 22
    {"Limit 1 delay (Off)", 56}, // 23
    {"Relay 2 output select", 58}, // 24
    {"Pulse 2 / Limit 2 Parameter select", 60}, // 25
    {"Limit 2 Trip point", 62}, // 26
    {"Limit 2 Hysteresis", 64}, // 27
    {"Limit 2 delay (On)", 66}, // 28
    {"Limit 2 delay (Off)", 68}, // 29
    {"Password", 70}, // 30
    {"Limit 1 Configuration select", 72}, // 31
    {"Limit 2 Configuration select", 74}, // 32
    {"Auto scroll", 76}, // 33
    {"30mA Noise Current Elimination", 78}, // 34
    {"Energy Update Rate", 80}, // 35
    {"Factory Reset", 82}, // 36
    {"Backlit ON/OFF", 84}, // 37
    {"Impulse Selection", 86}, // 38
    {"System VA Calculation method", 88}, // 39
    {"Serial Number", 96}, // 40
    {"Model Number", 98}, // 41
    {"Version Number", 150}, // 42
    {"User Assignable Screen ON/OFF", 102}, // 43
    {"User Screen 1", 104}, // 44
    {"User Screen 2", 106}, // 45
    {"User Screen 3", 108}, // 46
    {"User Screen 4", 110}, // 47
    {"User Screen 5", 112}, // 48
    {"User Screen 6", 114}, // 49
    {"User Screen 7", 116}, // 50
    {"User Screen 8", 118}, // 51
    {"User Screen 9", 120}, // 52
    {"User Screen 10", 122}, // 53
}};
// Positions 0 to 53 are all there are. settingAddress answers nothing past 53 for codes 100 and
// 120, and passwordSettingIndex's 30 points at "Password" above. Neither code has a counter block,
// so every position is written as a single.
static_assert(kList100.size() == 54);

} // namespace

// Codes 100 and 120 both get this one span over a static array, from settingsList and addressTable
// alike, so every position shown for them has an address. Positions follow the array order, not
// the register order: position 42 jumps to 150 between 98 and 102.
std::span<const SettingEntry> list100() { return kList100; }

} // namespace settings::lists
