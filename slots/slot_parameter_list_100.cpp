// Slot parameter list of type code 100.
#include "slots/slot_parameter_lists.h"

#include <array>

namespace slot_lists {
namespace {

// user_assignable_list_1 (type code 100)
constexpr std::array<const char *, 110> kList_100{{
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
    "Old W Max DMD(Import)  - 0x005C", // 45
    "Old W Max DMD(Export)   - 0x005E", // 46
    "Old VA Max Demand  - 0x0060", // 47
    "Old A Max Demand - 0x0062", // 48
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
    "System Max Currrent - 0x008C", // 66
    "System Min Current - 0x008E", // 67
    "Wh Import on update rate - 0x0090", // 68
    "Wh Export on update rate - 0x0092", // 69
    "Cap. VArh on update rate - 0x0094", // 70
    "Ind. VArh on update rate - 0x0096", // 71
    "VAh on update rate - 0x0098", // 72
    "Wh I OFC on update rate - 0x009C", // 73
    "Wh E OFC on update rate - 0x009E", // 74
    "C VArh OFC on update rate -0x00A0", // 75
    "I VArh OFC on update rate - 0x00A2", // 76
    "VAh OFC on update rate  - 0x00A4", // 77
    "Old Wh Import OV count - 0x00A8", // 78
    "Old Wh import - 0x00AA", // 79
    "Old Wh Export OV count  - 0x00AC", // 80
    "Old Wh export - 0x00AE", // 81
    "Old Cap. VArh OV count - 0x00B0", // 82
    "Old Capacitive VArh - 0x00B2", // 83
    "Old Ind. VArh OV count - 0x00B4", // 84
    "Old Inductive VArh  - 0x00B6", // 85
    "Old VAh OV count - 0x00B8", // 86
    "Old VAh - 0x00BA", // 87
    "VL1-2(Cal.) - 0x00C8", // 88
    "VL2-3(Cal.) - 0x00CA", // 89
    "VL3-1(Cal.) - 0x00CC", // 90
    "V1 THD(%) - 0x00CE", // 91
    "V2 THD(%) - 0x00D0", // 92
    "V3 THD(%) - 0x00D2", // 93
    "I1 THD(%) - 0x00D4", // 94
    "I2 THD(%) - 0x00D6", // 95
    "I3 THD(%) - 0x00D8", // 96
    "System Voltage THD(%) - 0x00DA", // 97
    "System Current THD(%) - 0x00DC", // 98
    "I neutral - 0x00E0", // 99
    "Run Hour - 0x00E2", // 100
    "On Hour - 0x00E4", // 101
    "No. Of Interrupts - 0x00E6", // 102
    "Old Wh Import - 0x00F6", // 103
    "Old Wh Export - 0x00F8", // 104
    "Old Run Hour - 0x00FA", // 105
    "Old On Hour - 0x00FE", // 106
    "Old No. of Interruptions - 0x0106", // 107
    "Relay Output 1 Status   - 0x010A", // 108
    "Relay Output 2 Status  - 0x010C", // 109
}};
// kList_100.size() is the array's declared bound, so the first check holds whatever the
// initializer count; the initializer list must stay at exactly 110 texts. A position is not the
// address halved: "VL1-2(Cal.)" at 0x00C8 is position 88, not 100. The 12 even addresses below it
// without an entry are 0x0052, 0x0080, 0x0082, 0x008A, 0x009A, 0x00A6 and 0x00BC to 0x00C6.
static_assert(kList_100.size() == 110 && detail::wellFormed(kList_100));

} // namespace

// Gives the type-100 table as user_assignable_list_1. Names repeat at different addresses: "Wh
// Import" is position 36 at 0x0048 and position 54 at 0x006E, so only the address tells such
// entries apart. A few texts are spaced irregularly, such as "C VArh OFC on update rate -0x00A0"
// with no blank before "0x", or "Old W Max DMD(Export)   - 0x005E" with three blanks before the
// dash.
ItemList user_assignable_list_1() { return kList_100; }

} // namespace slot_lists
