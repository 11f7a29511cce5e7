// Settings lists of type codes 200, 220 and 240. Each list is the same run
// of segments; an entry has the same address in every list that holds it.
#include "settings/settings_lists.h"

namespace settings::lists {
namespace {

// All three lists.
constexpr std::array<SettingEntry, 9> kSegment1{{
    {"Demand integration time", 6002},
    {"Energy Output", 6004},
    {"System Type", 6010},
    {"Pulse Width", 6012},
    {"Reset Parameters", 6014},
    {"Number of Poles", 6016},
    {"RS485 set-up", 6018},
    {"Node Address", 6020},
    {"Pulse Divisor", 6022},
}};

// 220 and 240 only.
constexpr std::array<SettingEntry, 2> kSegment2{{
    {"Analog Out 1-Para Select", 6028},
    {"Analog Out 2-Para Select", 6030},
}};

// All three lists, worded as in 200. The two entries "On Delay 2" are two
// settings, 6066 and 6068.
constexpr std::array<SettingEntry, 27> kSegment3For200{{
    {"PT Primary", 6032},
    {"CT Primary", 6034},
    {"Energy Digit Reset Count", 6038},
    {"Register order/Word Order", 6040},
    {"CT Secondary", 6042},
    {"PT Secondary", 6044},
    {"Relay 1 output select", 6046},
    {"Pul1/Lim1 Para/Timer1 cyc/RTC R1 week days", 6048},
    {"Limit 1 Trip point", 6050},
    {"Limit 1 Hysteresis", 6052},
    {"On Delay 1", 6054},
    {"Off Delay 1", 6056},
    {"Relay 2 output select", 6058},
    {"Pul2/Lim2 Para/Timer2 cyc/RTC R2 week days", 6060},
    {"Limit 2 Trip point", 6062},
    {"Limit 2 Hysteresis", 6064},
    {"On Delay 2", 6066},
    {"On Delay 2", 6068},
    {"Password", 6070},
    {"Limit 1 Configuration select", 6072},
    {"Limit 2 Configuration select", 6074},
    {"Auto scroll", 6076},
    {"30mA Noise Current Elimination", 6078},
    {"Energy Update Rate", 6080},
    {"Factory Reset", 6082},
    {"System Frequency", 6086},
    {"Impulse Selection", 6088},
}};

// The same segment as 220 and 240 word it: only the two pulse/limit entries
// differ.
constexpr auto kSegment3For220And240 = [] {
    // Copying the whole 200 segment keeps all 27 addresses identical and changes only the texts.
    // The lambda runs once at compile time, because a constexpr array cannot be changed after it
    // is defined.
    auto segment = kSegment3For200;
    // Index 7 of the segment is list position 16 in 200, but position 18 in 220 and 240, where
    // kSegment2 puts two entries in front. Index 13 likewise becomes 22 and 24.
    segment[7].text = "Pul1/Lim1 Para";
    segment[13].text = "Pul2/Lim2 Para";
    return segment;
}();

// One segment per type code: timers, clock, display, logging of 200.
constexpr std::array<SettingEntry, 56> kSegment4For200{{
    {"Timer-1 Start/Stop", 6094},
    {"Timer-1 Start/Stop", 6096},
    {"RTC Complete Date", 6126},
    {"RTC Complete Time", 6128},
    {"RTC Day of the week", 6130},
    {"Backlit ON/OFF", 6132},
    {"Contrast", 6134},
    {"User Assignable Screen ON/OFF", 6136},
    {"User Screen 1", 6138},
    {"User Screen 2", 6140},
    {"User Screen 3", 6142},
    {"User Screen 4", 6144},
    {"User Screen 5", 6146},
    {"User Screen 6", 6148},
    {"User Screen 7", 6150},
    {"User Screen 8", 6152},
    {"User Screen 9", 6154},
    {"User Screen 10", 6156},
    {"Serial Number", 6176},
    {"Version Number", 6180},
    {"Event Based Logging Select", 6184},
    {"Time Based Logging Select", 6186},
    {"Time Based Logging Interval", 6188},
    {"Time Based Logging Para Count", 6190},
    {"Datalog Parameter 1", 6192},
    {"Datalog Parameter 2", 6194},
    {"Datalog Parameter 3", 6196},
    {"Datalog Parameter 4", 6198},
    {"Datalog Parameter 5", 6200},
    {"Datalog Parameter 6", 6202},
    {"Datalog Parameter 7", 6204},
    {"Datalog Parameter 8", 6206},
    {"Datalog Parameter 9", 6208},
    {"Datalog Parameter 10", 6210},
    {"Datalog Parameter 11", 6212},
    {"Datalog Parameter 12", 6214},
    {"Datalog Parameter 13", 6216},
    {"Datalog Parameter 14", 6218},
    {"Datalog Parameter 15", 6220},
    {"Datalog Parameter 16", 6222},
    {"Datalog Parameter 17", 6224},
    {"Datalog Parameter 18", 6226},
    {"Datalog Parameter 19", 6228},
    {"Datalog Parameter 20", 6230},
    {"Datalog Parameter 21", 6232},
    {"Datalog Parameter 22", 6234},
    {"Datalog Parameter 23", 6236},
    {"Datalog Parameter 24", 6238},
    {"Datalog Parameter 25", 6240},
    {"Datalog Parameter 26", 6242},
    {"Datalog Parameter 27", 6244},
    {"Datalog Parameter 28", 6246},
    {"Datalog Parameter 29", 6248},
    {"Datalog Parameter 30", 6250},
    {"Load Profile Datalog Select", 6252},
    {"Start Date of Load Profile Datalog", 6254},
}};

// 220: serial and version number only.
constexpr std::array<SettingEntry, 2> kSegment4For220{{
    {"Serial Number", 6176},
    {"Version Number", 6180},
}};

// 240: display entries.
constexpr std::array<SettingEntry, 13> kSegment4For240{{
    {"Brightness", 6132},
    {"Contrast", 6134},
    {"RED colour Phase1", 6158},
    {"Green colour Phase1", 6160},
    {"Blue colour Phase1", 6162},
    {"RED colour Phase2", 6164},
    {"Green colour Phase2", 6166},
    {"Blue colour Phase2", 6168},
    {"RED colour Phase3", 6170},
    {"Green colour Phase3", 6172},
    {"Blue colour Phase3", 6174},
    {"Serial Number", 6176},
    {"Version Number", 6180},
}};

// All three lists end with the energy counters: five start counts, then
// five overflow counts (register 810 belongs to no entry).
constexpr std::array<SettingEntry, 10> kEnergyCounters{{
    {"Active Energy Import Start Count long", 800},
    {"Active Energy Export Start Count long", 802},
    {"Reactive Energy Capacitive Start Count long", 804},
    {"Reactive Energy Inductive Start Count long", 806},
    {"Apparent Energy Start Count long", 808},
    {"Active Energy Import OF Count Start Count long", 812},
    {"Active Energy Export OF Count Start Count long", 814},
    {"Reactive Energy Cap OF Count Start Count long", 816},
    {"Reactive Energy Ind OF Count Start Count long", 818},
    {"Apparent Energy OF Count Start Count long", 820},
}};

// Positions follow the segments in this order, and other lookups count on them. For 200,
// "Password" lands at 9 + 18 = 27 and "RTC Day of the week" at 9 + 27 + 4 = 40, the position
// isWriteLocked refuses. The counters start at 9 + 27 + 56 = 92, where counterBlock begins the
// start counts.
constexpr auto kList200 = concat(kSegment1, kSegment3For200, kSegment4For200, kEnergyCounters);
// For 220, the two analog-out entries push the shared segment back by 2. "Password" is then at 29,
// and the counters start at 9 + 2 + 27 + 2 = 40.
constexpr auto kList220 = concat(kSegment1, kSegment2, kSegment3For220And240, kSegment4For220, kEnergyCounters);
// 240 differs from 220 only in its fourth segment of 13 display entries, which moves the counters
// to 9 + 2 + 27 + 13 = 51.
constexpr auto kList240 = concat(kSegment1, kSegment2, kSegment3For220And240, kSegment4For240, kEnergyCounters);
// Each size is its segments added up. For 200: 9 + 27 + 56 + 10 = 102.
static_assert(kList200.size() == 102);
// 9 + 2 + 27 + 2 + 10 = 50. A change to any earlier segment also moves the counter positions that
// counterBlock holds for 220.
static_assert(kList220.size() == 50);
// 9 + 2 + 27 + 13 + 10 = 61. The last ten positions, 51 to 60, are always the counters from
// kEnergyCounters.
static_assert(kList240.size() == 61);

} // namespace

// These are spans over static arrays that live for the whole program. settingsList and
// addressTable hand out the same span for each of these codes, so every listed position has an
// address.
std::span<const SettingEntry> list200() { return kList200; }
std::span<const SettingEntry> list220() { return kList220; }
std::span<const SettingEntry> list240() { return kList240; }

} // namespace settings::lists
