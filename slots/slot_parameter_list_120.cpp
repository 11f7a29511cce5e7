// Slot parameter list of type code 120, shared by the builders of slots 1 to
// 10 and of slots 11 to 20.
#include "slots/slot_parameter_lists.h"

#include <array>

namespace slot_lists {
namespace {

// user_assignable_list_2 (type code 120)
constexpr std::array<const char *, 134> kList_120{{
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
    "Wh Utility - 0x0048", // 36
    "Wh Gen - 0x004A", // 37
    "Utility VARh  - 0x004C", // 38
    "Gen VARh - 0x004E", // 39
    "Vah Utility - 0x0050", // 40
    "VAh Gen - 0x0052", // 41
    "W Demand (Utility)  - 0x0054", // 42
    "W Max Demand (Utility)  - 0x0056", // 43
    "W Demand(Gen) - 0x0058", // 44
    "W Max Demand (Gen) - 0x005A", // 45
    "Old W Max DMD (Utility) - 0x005C", // 46
    "Old W Max DMD (Gen) - 0x005E", // 47
    "Old VA Utility Max Demand - 0x0060", // 48
    "Old A Utility Max Demand - 0x0062", // 49
    "VA Demand (Utility / Gen) - 0x0064", // 50
    "VA Max Demand (Utility) - 0x0066", // 51
    "A Demand (Utility / Gen) - 0x0068", // 52
    "A Max Demand (Utility) - 0x006A", // 53
    "Wh Utility OV count  - 0x006C", // 54
    "Wh Utility  - 0x006E", // 55
    "Wh Gen OV count - 0x0070", // 56
    "Wh Gen - 0x0072", // 57
    "Utility VARh OV count  - 0x0074", // 58
    "Utility VARh  - 0x0076", // 59
    "Gen VARh OV count  - 0x0078", // 60
    "Gen VARh - 0x007A", // 61
    "VAh Utility OV count - 0x007C", // 62
    "VAh Utility - 0x007E", // 63
    "VAh Gen OV count - 0x0080", // 64
    "VAh Gen - 0x0082", // 65
    "System Max Voltage - 0x0084", // 66
    "System Min Voltage - 0x0086", // 67
    "RPM - 0x0088", // 68
    "Generator status - 0x008A", // 69
    "System Max Currrent - 0x008C", // 70
    "System Min Current - 0x008E", // 71
    "Wh Utility on update rate  - 0x0090", // 72
    "Wh Gen on update rate  - 0x0092", // 73
    "Utility VArh on update rate - 0x0094", // 74
    "Gen VArh on update rate  - 0x0096", // 75
    "VAh Utility on update rate - 0x0098", // 76
    "VAh Gen on update rate - 0x009A", // 77
    "Wh U OFC on update rate - 0x009C", // 78
    "Wh G OFC on update rate - 0x009E", // 79
    "U VArh OFC on update rate-0x00A0", // 80
    "G VArh OFC on update rate-0x00A2", // 81
    "VAh U OFC on update rate -0x00A4", // 82
    "VAh G OFC on update rate - 0x00A6", // 83
    "Old Wh Utility OV count - 0x00A8", // 84
    "Old Wh Utillity - 0x00AA", // 85
    "Old Wh Gen OV count - 0x00AC", // 86
    "Old Wh Gen - 0x00AE", // 87
    "Old Utility VArh OV count - 0x00B0", // 88
    "Old Utility VArh - 0x00B2", // 89
    "Old Gen VArh OV count - 0x00B4", // 90
    "Old Gen VArh  - 0x00B6", // 91
    "Old VAh Utility OV count - 0x00B8", // 92
    "Old VAh Utility - 0x00BA", // 93
    "Old VAh Gen OV count - 0x00BC", // 94
    "Old VAh Gen - 0x00BE", // 95
    "VA Max Demand (Gen) - 0x00C0", // 96
    "A Max Demand (Gen) - 0x00C2", // 97
    "Old VA Max Demand(G) - 0x00C4", // 98
    "Old A Max Demand(Gen) - 0x00C6", // 99
    "VL1-2(Cal.) - 0x00C8", // 100
    "VL2-3(Cal.) - 0x00CA", // 101
    "VL3-1(Cal.) - 0x00CC", // 102
    "V1 THD(%) - 0x00CE", // 103
    "V2 THD(%) - 0x00D0", // 104
    "V3 THD(%) - 0x00D2", // 105
    "I1 THD(%) - 0x00D4", // 106
    "I2 THD(%) - 0x00D6", // 107
    "I3 THD(%) - 0x00D8", // 108
    "System Voltage THD(%) - 0x00DA", // 109
    "System Current THD(%) - 0x00DC", // 110
    "I neutral - 0x00E0", // 111
    "Run Hour Utility - 0x00E2", // 112
    "On Hour Utility - 0x00E4", // 113
    "No. Of Interrupts Utility - 0x00E6", // 114
    "Wh Gen - 0x00E8", // 115
    "VAh Gen - 0x00EA", // 116
    "Run Hour Gen  - 0x00EC", // 117
    "On Hour Gen  - 0x00EE", // 118
    "No. Of Interrupts Gen  - 0x00F0", // 119
    "Total Run Hour  - 0x00F2", // 120
    "Total On Hour - 0x00F4", // 121
    "Old Wh Utility - 0x00F6", // 122
    "Old Wh Gen - 0x00F8", // 123
    "Old Run Hour Utility - 0x00FA", // 124
    "Old Run Hour Gen - 0x00FC", // 125
    "Old On Hour Utility - 0x00FE", // 126
    "Old On Hour Gen - 0x0100", // 127
    "Old Total Run Hour - 0x0102", // 128
    "Old Total On Hour - 0x0104", // 129
    "Old No. of Intr. Utility - 0x0106", // 130
    "Old No. of Intr. Gen  - 0x0108", // 131
    "Relay Output 1 Status   - 0x010A", // 132
    "Relay Output 2 Status  - 0x010C", // 133
}};
static_assert(kList_120.size() == 134 && detail::wellFormed(kList_120));

} // namespace

// Gives the type-120 table as user_assignable_list_2. Positions 0 to 35 carry the same texts and
// addresses as the type-100 list, up to "Freq - 0x0046". From 36 the two lists part: 120 names
// Utility and Gen where 100 names Import and Export. Names repeat, "Wh Gen" at 0x004A, 0x0072 and
// 0x00E8 and "VAh Gen" at 0x0052, 0x0082 and 0x00EA, so only the address tells them apart. Texts
// such as "U VArh OFC on update rate-0x00A0" have no blanks before the "0x".
ItemList user_assignable_list_2() { return kList_120; }

} // namespace slot_lists
