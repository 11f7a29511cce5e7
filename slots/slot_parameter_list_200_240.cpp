// Slot parameter list of type codes 200, 220 and 240, shared by the builders
// of slots 1 to 10 and of slots 11 to 20.
#include "slots/slot_parameter_lists.h"

#include <array>

namespace slot_lists {
namespace {

// user_assignable_list_VQ4XX (type codes 200, 220 and 240)
constexpr std::array<const char *, 137> kList_200_240{{
    "Volts 1 - 0x0000", // 0
    "Volts 2 - 0x0002", // 1
    "Volts 3 - 0x0004", // 2
    "Current 1 - 0x0006", // 3
    "Current 2 - 0x0008", // 4
    "Current 3 - 0x000A", // 5
    "W1 - 0x000C", // 6
    "W2 - 0x000E", // 7
    "W3 - 0x0010", // 8
    "VA1 - 0x0012", // 9
    "VA2 - 0x0014", // 10
    "VA3 - 0x0016", // 11
    "VAR1 - 0x0018", // 12
    "VAR2 - 0x001A", // 13
    "VAR3 - 0x001C", // 14
    "PF1 - 0x001E", // 15
    "PF2 - 0x0020", // 16
    "PF3 - 0x0022", // 17
    "Phase Angle 1 - 0x0024", // 18
    "Phase Angle 2 - 0x0026", // 19
    "Phase Angle 3 - 0x0028", // 20
    "Volts Avg - 0x002A", // 21
    "Volts Sum - 0x002C", // 22
    "Current Avg - 0x002E", // 23
    "Current Sum - 0x0030", // 24
    "Watts Avg - 0x0032", // 25
    "Watts Sum - 0x0034", // 26
    "VA Avg - 0x0036", // 27
    "VA sum - 0x0038", // 28
    "VAr Avg - 0x003A", // 29
    "VAr Sum - 0x003C", // 30
    "PF Avg - 0x003E", // 31
    "PF Sum - 0x0040", // 32
    "Phase Angle Avg - 0x0042", // 33
    "Phase Angle Sum - 0x0044", // 34
    "Freq - 0x0046", // 35
    "Wh Import - 0x0048", // 36
    "Wh Export - 0x004A", // 37
    "Capacitive  VARh  - 0x004C", // 38
    "Inductive  VARh - 0x004E", // 39
    "VAh - 0x0050", // 40
    "W Demand (Import)  - 0x0054", // 41
    "W Max Demand (Import)  - 0x0056", // 42
    "W Demand(Export) - 0x0058", // 43
    "W Max Demand (Export) - 0x005A", // 44
    "VAr Demand (Capacitive)  - 0x005C", // 45
    "VAr Max Demand (Cap)   - 0x005E", // 46
    "VAr Demand (Inductive)  - 0x0060", // 47
    "VAr Max Demand (Ind) - 0x0062", // 48
    "VA Demand - 0x0064", // 49
    "VA Max Demand - 0x0066", // 50
    "A Demand - 0x0068", // 51
    "A Max Demand - 0x006A", // 52
    "Wh Import OV count  - 0x006C", // 53
    "Wh Import - 0x006E", // 54
    "Wh Export OV count - 0x0070", // 55
    "Wh Export - 0x0072", // 56
    "Cap. VARh OV count  - 0x0074", // 57
    "Capacitive VARh  - 0x0076", // 58
    "Ind. VARh OV count  - 0x0078", // 59
    "Inductive VARh - 0x007A", // 60
    "Vah OV count - 0x007C", // 61
    "Vah - 0x007E", // 62
    "System Max Voltage - 0x0084", // 63
    "System Min Voltage - 0x0086", // 64
    "RPM - 0x0088", // 65
    "Impulse Rate - 0x008A", // 66
    "System Max Currrent - 0x008C", // 67
    "System Min Current - 0x008E", // 68
    "Wh Import on update rate - 0x0090", // 69
    "Wh Export on update rate - 0x0092", // 70
    "Cap. VArh on update rate - 0x0094", // 71
    "Ind. VArh on update rate - 0x0096", // 72
    "VAh on update rate - 0x0098", // 73
    "Wh I OFC on update rate - 0x009C", // 74
    "Wh E OFC on update rate - 0x009E", // 75
    "C VArh OFC on update rate -0x00A0", // 76
    "I VArh OFC on update rate - 0x00A2", // 77
    "VAh OFC on update rate  - 0x00A4", // 78
    "Old Wh Import OV count - 0x00A8", // 79
    "Old Wh import - 0x00AA", // 80
    "Old Wh Export OV count  - 0x00AC", // 81
    "Old Wh export - 0x00AE", // 82
    "Old Cap. VArh OV count - 0x00B0", // 83
    "Old Capacitive VArh - 0x00B2", // 84
    "Old Ind. VArh OV count - 0x00B4", // 85
    "Old Inductive VArh  - 0x00B6", // 86
    "Old VAh OV count - 0x00B8", // 87
    "Old VAh - 0x00BA", // 88
    "VL1-2(Cal.) - 0x00C8", // 89
    "VL2-3(Cal.) - 0x00CA", // 90
    "VL3-1(Cal.) - 0x00CC", // 91
    "V1 THD(%) - 0x00CE", // 92
    "V2 THD(%) - 0x00D0", // 93
    "V3 THD(%) - 0x00D2", // 94
    "I1 THD(%) - 0x00D4", // 95
    "I2 THD(%) - 0x00D6", // 96
    "I3 THD(%) - 0x00D8", // 97
    "System Voltage THD(%) - 0x00DA", // 98
    "System Current THD(%) - 0x00DC", // 99
    "I neutral - 0x00E0", // 100
    "Run Hour - 0x00E2", // 101
    "On Hour - 0x00E4", // 102
    "No. Of Interrupts - 0x00E6", // 103
    "Old Run Hour - 0x00FA", // 104
    "Old On Hour - 0x00FE", // 105
    "Old No. of Interruptions - 0x0106", // 106
    "Relay Output 1 Status   - 0x010A", // 107
    "Relay Output 2 Status  - 0x010C", // 108
    "Old W Max DMD (Import)  - 0x010E", // 109
    "Old W Max DMD (Export) - 0x0110", // 110
    "Old VAr Max DMD (Cap)   - 0x0112", // 111
    "Old VAr Max DMD (Ind) - 0x0114", // 112
    "Old VA Max Demand - 0x0116", // 113
    "Old A Max Demand - 0x0118", // 114
    "RTC Minute  - 0x0124", // 115
    "RTC Hour  - 0x0126", // 116
    "RTC Day  - 0x0128", // 117
    "RTC Date  - 0x012A", // 118
    "RTC Month  - 0x012C", // 119
    "RTC Year  - 0x012E", // 120
    "RTC Complete Date  - 0x0130", // 121
    "RTC Complete Time  - 0x0132", // 122
    "Phase Indicate - 0x014C", // 123
    "Tempreture  - 0x0150", // 124
    "Powerdown RTC Minute  - 0x0158", // 125
    "Powerdown RTC Hour  - 0x015A", // 126
    "Powerdown RTC Day  - 0x015C", // 127
    "Powerdown RTC Date  - 0x015E", // 128
    "Powerdown RTC Month  - 0x0160", // 129
    "Powerdown RTC Year  - 0x0162", // 130
    "Timer 1 On Delay  - 0x0164", // 131
    "Timer 2 On Delay  - 0x0166", // 132
    "Timer 1 Off Delay  - 0x0168", // 133
    "Timer 2 Off Delay  - 0x016A", // 134
    "Timer 1 No. of Cycles  - 0x016C", // 135
    "Timer 2 No. of Cycles  - 0x016E", // 136
}};
// Checked while compiling, so a bad edit stops the build. The count must stay 137, the key count
// of the VQXX address table, and each address must be even and above the one before. Gaps are
// allowed: entry 40 at 0x0050 is followed by entry 41 at 0x0054. Names may repeat, as "Wh Import"
// does at entries 36 (0x0048) and 54 (0x006E), because only addresses are compared. Blanks inside
// a text, as in entry 38, pass; only blanks at either end fail.
static_assert(kList_200_240.size() == 137 && detail::wellFormed(kList_200_240));

} // namespace

// Hands out a view of the constant table, not a copy. The span points into kList_200_240, which
// has static storage, so it stays valid for the whole run and callers cannot change the texts.
// Position k names the register that key k of the VQXX address table returns. Key 89 gives address
// 200, the text "VL1-2(Cal.) - 0x00C8"; key 114 gives 280, "Old A Max Demand - 0x0118"; key 136
// gives 366, "Timer 2 No. of Cycles  - 0x016E". An entry can therefore be inserted or removed only
// together with that address table.
ItemList user_assignable_list_VQ4XX() { return kList_200_240; }

} // namespace slot_lists
