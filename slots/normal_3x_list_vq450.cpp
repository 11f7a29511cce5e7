// The "Normal 3x parameter" list of type codes 260/280, as the slot editor
// offers it for its first parameter type and the slot list builders of slot 1
// and slots 13 to 20 append it: one item text a line, in list order, the
// position after it.
#include "slots/normal_3x_list_vq450.h"

#include <array>

namespace slot_lists {
namespace {

// Entry n sits at position n of the list it fills, so a slot's selection index is this position,
// not the address halved. 0x0054 "kw imp demand" is 41 because 0x0052 has no entry. 0x0E74 "Relay1
// Output Status" is 126, straight after 0x0114 at 125. The runs 0x0000 to 0x0114 and 0x0E74 to
// 0x0EB4 are exactly the two ranges paraTypeOfAddress gives type 0 (0 to 276 and 3700 to 3764). An
// entry outside them is typed by another range or by the fallback.
constexpr std::array<const char *, kNormal3xListSize_VQ450> kNormal3xList_VQ450{{
    "Voltage L1 (Voltage L12 for 3P3W) - 0x0000", // 0
    "Voltage L2 (Voltage L23 for 3P3W) - 0x0002", // 1
    "Voltage L3 (Voltage L31 for 3P3W) - 0x0004", // 2
    "Current L1 - 0x0006", // 3
    "Current L2 - 0x0008", // 4
    "Current L3 - 0x000A", // 5
    "Watt L1 - 0x000C", // 6
    "Watt L2 - 0x000E", // 7
    "Watt L3 - 0x0010", // 8
    "VA L1 - 0x0012", // 9
    "VA L2 - 0x0014", // 10
    "VA L3 - 0x0016", // 11
    "Total VAR L1 - 0x0018", // 12
    "Total VAR L2 - 0x001A", // 13
    "Total VAR L3 - 0x001C", // 14
    "Power Factor L1 - 0x001E", // 15
    "Power Factor L2 - 0x0020", // 16
    "Power Factor L3 - 0x0022", // 17
    "Phase Angle L1 - 0x0024", // 18
    "Phase Angle L2 - 0x0026", // 19
    "Phase Angle L3 - 0x0028", // 20
    "Voltage Avg - 0x002A", // 21
    "Voltage Sum - 0x002C", // 22
    "Current Avg - 0x002E", // 23
    "Current Sum - 0x0030", // 24
    "Watt Avg - 0x0032", // 25
    "Watt Sum - 0x0034", // 26
    "VA Avg - 0x0036", // 27
    "VA Sum - 0x0038", // 28
    "Total VAR Avg - 0x003A", // 29
    "Total VAR Sum - 0x003C", // 30
    "PF Avg - 0x003E", // 31
    "PF Sum - 0x0040", // 32
    "Phase Angle Avg - 0x0042", // 33
    "Phase Angle Sum - 0x0044", // 34
    "Frequency - 0x0046", // 35
    "Wh import - 0x0048", // 36
    "Wh export - 0x004A", // 37
    "VARh import - 0x004C", // 38
    "VARh export - 0x004E", // 39
    "VAh - 0x0050", // 40
    "kw imp demand - 0x0054", // 41
    "max kw imp demand - 0x0056", // 42
    "kw exp demand - 0x0058", // 43
    "max kw exp demand - 0x005A", // 44
    "kVAr Cap. demand - 0x005C", // 45
    "max kVAr Cap. demand - 0x005E", // 46
    "kVAr Ind. demand - 0x0060", // 47
    "max kVAr Ind. demand - 0x0062", // 48
    "kVA demand - 0x0064", // 49
    "max KVA demand - 0x0066", // 50
    "current demand - 0x0068", // 51
    "max current demand - 0x006A", // 52
    "Wh import Overflow count - 0x006C", // 53
    "Wh Import - 0x006E", // 54
    "Wh export  Overflow count - 0x0070", // 55
    "Wh export - 0x0072", // 56
    "VARh Cap. Overflow count - 0x0074", // 57
    "VARh Cap. - 0x0076", // 58
    "VARh Ind. Overflow count - 0x0078", // 59
    "VARh Ind. - 0x007A", // 60
    "VAh Overflow count - 0x007C", // 61
    "VAh - 0x007E", // 62
    "System Voltage Max - 0x0084", // 63
    "System Voltage Min - 0x0086", // 64
    "RPM - 0x0088", // 65
    "Impulse Rate - 0x008A", // 66
    "System Current Max - 0x008C", // 67
    "System Current Min - 0x008E", // 68
    "Wh import depending on update rate - 0x0090", // 69
    "Wh export  depending on update rate - 0x0092", // 70
    "VARh Cap. depending on update rate - 0x0094", // 71
    "VARh Ind. depending on update rate - 0x0096", // 72
    "VAh depending on update rate - 0x0098", // 73
    "VAh gen depending on update rate - 0x009A", // 74
    "Wh imp OFC depending on update rate - 0x009C", // 75
    "Wh exp OFC depending on update rate - 0x009E", // 76
    "VARh Cap. OFC depending on update rate - 0x00A0", // 77
    "VARh Ind. OFC depending on update rate - 0x00A2", // 78
    "VAh OFC depending on update rate - 0x00A4", // 79
    "Re-Active Power Factor L1 - 0x00A8", // 80
    "Re-Active Power Factor L2 - 0x00AA", // 81
    "Re-Active Power Factor L3 - 0x00AC", // 82
    "Average Re-Active Power Factor - 0x00AE", // 83
    "Sum Re-Active Power Factor - 0x00B0", // 84
    "LF Factor SgnQ(1-(P/S)) L1 - 0x00B2", // 85
    "LF Factor SgnQ(1-(P/S)) L2 - 0x00B4", // 86
    "LF Factor SgnQ(1-(P/S)) L3 - 0x00B6", // 87
    "Average LF Factor SgnQ(1-(P/S)) - 0x00B8", // 88
    "Sum LF Factor SgnQ(1-(P/S)) - 0x00BA", // 89
    "Displacement Power Factor L1 - 0x00BC", // 90
    "Displacement Power Factor L2 - 0x00BE", // 91
    "Displacement Power Factor L3 - 0x00C0", // 92
    "Average Displacement Power Factor - 0x00C2", // 93
    "Sum Displacement Power Factor - 0x00C4", // 94
    "V12 - 0x00C8", // 95
    "V23 - 0x00CA", // 96
    "V31 - 0x00CC", // 97
    "VTHD-L1 (VTHD-L12 for 3P3W) - 0x00CE", // 98
    "VTHD-L2 (VTHD-L23 for 3P3W) - 0x00D0", // 99
    "VTHD-L3 (VTHD-L31 for 3P3W) - 0x00D2", // 100
    "ITHD-L1 - 0x00D4", // 101
    "ITHD-L2 - 0x00D6", // 102
    "ITHD-L3 - 0x00D8", // 103
    "System V-THD - 0x00DA", // 104
    "System I-THD - 0x00DC", // 105
    "Neutral Current - 0x00E0", // 106
    "Run hour - 0x00E2", // 107
    "On Hour - 0x00E4", // 108
    "No. of interrupts - 0x00E6", // 109
    "Phase indicate (0:Normal,1:Reverse,2:absent,3:error) - 0x00F2", // 110
    "Voltage VLN Unbalance - 0x00F8", // 111
    "Voltage VLL Unbalance - 0x00FA", // 112
    "Current Unbalance - 0x00FC", // 113
    "Distortion VAr L1 - 0x00FE", // 114
    "Distortion VAr L2 - 0x0100", // 115
    "Distortion VAr L3 - 0x0102", // 116
    "Distortion VAr AVG - 0x0104", // 117
    "Distortion VAr SUM - 0x0106", // 118
    "Fundamental VAr L1 - 0x0108", // 119
    "Fundamental VAr L2 - 0x010A", // 120
    "Fundamental VAr L3 - 0x010C", // 121
    "Fundamental VAr AVG - 0x010E", // 122
    "Fundamental VAr SUM - 0x0110", // 123
    "RTC Complete date (DDMMYY) - 0x0112", // 124
    "RTC Complete time (HH.MM 24 hour format) - 0x0114", // 125
    "Relay1 Output Status - 0x0E74", // 126
    "Relay2 Output Status - 0x0E76", // 127
    "Timer 1 On delay - 0x0E7C", // 128
    "Timer 2 On delay - 0x0E7E", // 129
    "Timer 1 Off delay - 0x0E84", // 130
    "Timer 2 Off delay - 0x0E86", // 131
    "Timer 1 No. of Cycles - 0x0E8C", // 132
    "Timer 2 No. of Cycles - 0x0E8E", // 133
    "Health Status of 3 Phase Load  - 0x0E94", // 134
    "Prepaid Balance Energy for Relay 1 - 0x0E96", // 135
    "Prepaid Balance Energy for Relay 2 - 0x0E98", // 136
    "Prepaid Balance Cost for Relay 1 - 0x0E9E", // 137
    "Prepaid Balance Cost for Relay 2 - 0x0EA0", // 138
    "Digital Input 1 Status - 0x0EAE", // 139
    "Digital Input 2 Status - 0x0EB0", // 140
    "Digital Input 3 Status - 0x0EB2", // 141
    "Digital Input 4 Status - 0x0EB4", // 142
}};
// The array's bound is kNormal3xListSize_VQ450, and para_type_catalogues.cpp asserts that the same
// constant equals kCatalogueSize[0]. A change in the number of entries therefore needs the
// initializer list, the constant and kCatalogueSize to move together. itemAddress reads the hex
// piece after the first "0x" up to any second one, so each text carries exactly one "0x" address.
// Double blanks, as in "Wh export  Overflow count", stay part of the shown text.
static_assert(detail::wellFormed(kNormal3xList_VQ450));

} // namespace

// The type-0 catalogue copies these texts through data() and size(), read as Latin-1. Form1's list
// builders turn them into item texts once, through slot_lists::itemTexts held in a function-local
// static, so an edit here reaches both.
ItemList normal_3X_list_VQ450() { return kNormal3xList_VQ450; }

} // namespace slot_lists
