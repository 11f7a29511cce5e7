// Settings lists of type codes 280 ("VQ 450") and 260 ("VQ 410").
#include "settings/settings_lists.h"

namespace settings::lists {
namespace {

// Type code 280: configuration registers 6002 to 6500 (positions 0 to 152),
// then the counters 800 to 1112 (positions 153 to 291).
constexpr std::array<SettingEntry, 292> kList280{{
    {"System Type", 6002}, // 0
    {"PT primary", 6004}, // 1
    {"CT primary", 6006}, // 2
    {"PT Secondary", 6008}, // 3
    {"CT Secondary", 6010}, // 4
    {"System Frequency Selection", 6012}, // 5
    {"Demand integration time", 6018}, // 6
    {"Energy Resolution / unit", 6020}, // 7
    {"Energy digit reset count", 6022}, // 8
    {"Energy Update rate on MODBUS", 6026}, // 9
    {"Impulse on Energy Selection", 6028}, // 10
    {"Impulse Rate", 6030}, // 11
    {"EnergyPara Select", 6032}, // 12
    {"Enter Energy Start Count", 6034}, // 13
    {"Reset Parameters", 6036}, // 14
    {"Password", 6038}, // 15
    {"Factory Reset Mode", 6040}, // 16
    {"Number of Poles", 6044}, // 17
    {"Auto scroll", 6046}, // 18
    {"Current noise cutoff (mA)", 6048}, // 19
    {"Node address", 6050}, // 20
    {"RS485 setup code", 6052}, // 21
    {"Register Order/Word Order", 6054}, // 22
    {"Pulse width", 6056}, // 23
    {"Pulse divisor", 6058}, // 24
    {"Relay1 output select", 6060}, // 25
    {"Relay1 Limit1 Para select", 6062}, // 26
    {"Relay1 Limit1 Alarm Setting", 6064}, // 27
    {"Relay1 Limit1 Trip point", 6066}, // 28
    {"Relay1 Limit1 Hysteresis", 6068}, // 29
    {"Relay1 Limit 2 Para select", 6070}, // 30
    {"Relay1 Limit 2 Alarm Setting", 6072}, // 31
    {"Relay1 Limit 2 Trip point", 6074}, // 32
    {"Relay1 Limit 2 Hysteresis", 6076}, // 33
    {"Relay1 Limit 3 Para select", 6078}, // 34
    {"Relay1 Limit 3 Alarm Setting", 6080}, // 35
    {"Relay1 Limit 3 Trip point", 6082}, // 36
    {"Relay1 Limit 3 Hysteresis", 6084}, // 37
    {"Relay1 Logic Operation Setting", 6086}, // 38
    {"Relay1 Configuration (Energize/De-Energize)", 6088}, // 39
    {"Relay1 delay(On)", 6090}, // 40
    {"Relay1 delay(Off)", 6092}, // 41
    {"Relay1 Energy Selection for Prepaid", 6094}, // 42
    {"Relay1 Rate per energy unit for Prepaid", 6096}, // 43
    {"Relay1 Topup Recharge for Prepaid", 6098}, // 44
    {"Relay1 New Recharge for Prepaid", 6100}, // 45
    {"Relay2 output select", 6102}, // 46
    {"Relay2 Limit1 Para select", 6104}, // 47
    {"Relay2 Limit1 Alarm Setting", 6106}, // 48
    {"Relay2 Limit1 Trip point", 6108}, // 49
    {"Relay2 Limit1 Hysteresis", 6110}, // 50
    {"Relay2 Limit 2 Para select", 6112}, // 51
    {"Relay2 Limit 2 Alarm Setting", 6114}, // 52
    {"Relay2 Limit 2 Trip point", 6116}, // 53
    {"Relay2 Limit 2 Hysteresis", 6118}, // 54
    {"Relay2 Limit 3 Para select", 6120}, // 55
    {"Relay2 Limit 3 Alarm Setting", 6122}, // 56
    {"Relay2 Limit 3 Trip point", 6124}, // 57
    {"Relay2 Limit 3 Hysteresis", 6126}, // 58
    {"Relay2 Logic Operation Setting", 6128}, // 59
    {"Relay2 Configuration (Energize/De-Energize)", 6130}, // 60
    {"Relay2 delay(On)", 6132}, // 61
    {"Relay2 delay(Off)", 6134}, // 62
    {"Relay2 Energy Selection for Prepaid", 6136}, // 63
    {"Relay2 Rate per energy unit for Prepaid", 6138}, // 64
    {"Relay2 Topup Recharge for Prepaid", 6140}, // 65
    {"Relay2 New Recharge for Prepaid", 6142}, // 66
    {"Health Monitor Voltage Unbalance limit", 6228}, // 67
    {"Health Monitor Current Unbalance limit", 6230}, // 68
    {"Health Monitor Under Freq Limit", 6232}, // 69
    {"Health Monitor Under Voltage Limit", 6234}, // 70
    {"Health Monitor Over Voltage Limit", 6236}, // 71
    {"Health Monitor Over Current Limit", 6238}, // 72
    {"Timer 1 Start stop", 6240}, // 73
    {"Timer 2 Start stop", 6242}, // 74
    {"Digital Input Debounce Time", 6336}, // 75
    {"Digital Input 1 Mode", 6338}, // 76
    {"Digital Input 2 Mode", 6340}, // 77
    {"Digital Input 3 Mode", 6342}, // 78
    {"Digital Input 4 Mode", 6344}, // 79
    {"Digital Input 1 Pulse Multiplier", 6346}, // 80
    {"Digital Input 2 Pulse Multiplier", 6348}, // 81
    {"Digital Input 3 Pulse Multiplier", 6350}, // 82
    {"Digital Input 4 Pulse Multiplier", 6352}, // 83
    {"Firmware Version Number", 6356}, // 84
    {"Backlite ON/OFF", 6364}, // 85
    {"Contrast for both LCD/ Touch", 6366}, // 86
    {"User screen enable", 6368}, // 87
    {"User screen1", 6370}, // 88
    {"User screen2", 6372}, // 89
    {"User screen3", 6374}, // 90
    {"User screen4", 6376}, // 91
    {"User screen5", 6378}, // 92
    {"User screen6", 6380}, // 93
    {"User screen7", 6382}, // 94
    {"User screen8", 6384}, // 95
    {"User screen9", 6386}, // 96
    {"User screen10", 6388}, // 97
    {"Tariff selection Mode", 6390}, // 98
    {"No of Tariff", 6392}, // 99
    {"Tariff Energy Source 1", 6394}, // 100
    {"Tariff Energy Source 2", 6396}, // 101
    {"Tariff Energy Source 3", 6398}, // 102
    {"Tariff Energy Source 4", 6400}, // 103
    {"Tariff Energy Source 5", 6402}, // 104
    {"Tariff Energy Source 6", 6404}, // 105
    {"Active Tariff", 6406}, // 106
    {"Tariff 1 Start time", 6408}, // 107
    {"Tariff 2 Start time", 6410}, // 108
    {"Tariff 3 Start time", 6412}, // 109
    {"Tariff 4 Start time", 6414}, // 110
    {"Tariff 5 Start time", 6416}, // 111
    {"Tariff 6 Start time", 6418}, // 112
    {"Tariff 7 Start time", 6420}, // 113
    {"Tariff 8 Start time", 6422}, // 114
    {"RTC Complete Date", 6424}, // 115
    {"RTC Complete Time", 6426}, // 116
    {"Event-based Datalog Select", 6430}, // 117
    {"Time-based Datalog Select", 6432}, // 118
    {"Time-based Datalog Interval Selection", 6434}, // 119
    {"Time-based Datalog Parameter Count", 6436}, // 120
    {"Time-based Datalog Parameter 1", 6438}, // 121
    {"Time-based Datalog Parameter 2", 6440}, // 122
    {"Time-based Datalog Parameter 3", 6442}, // 123
    {"Time-based Datalog Parameter 4", 6444}, // 124
    {"Time-based Datalog Parameter 5", 6446}, // 125
    {"Time-based Datalog Parameter 6", 6448}, // 126
    {"Time-based Datalog Parameter 7", 6450}, // 127
    {"Time-based Datalog Parameter 8", 6452}, // 128
    {"Time-based Datalog Parameter 9", 6454}, // 129
    {"Time-based Datalog Parameter 10", 6456}, // 130
    {"Time-based Datalog Parameter 11", 6458}, // 131
    {"Time-based Datalog Parameter 12", 6460}, // 132
    {"Time-based Datalog Parameter 13", 6462}, // 133
    {"Time-based Datalog Parameter 14", 6464}, // 134
    {"Time-based Datalog Parameter 15", 6466}, // 135
    {"Time-based Datalog Parameter 16", 6468}, // 136
    {"Time-based Datalog Parameter 17", 6470}, // 137
    {"Time-based Datalog Parameter 18", 6472}, // 138
    {"Time-based Datalog Parameter 19", 6474}, // 139
    {"Time-based Datalog Parameter 20", 6476}, // 140
    {"Time-based Datalog Parameter 21", 6478}, // 141
    {"Time-based Datalog Parameter 22", 6480}, // 142
    {"Time-based Datalog Parameter 23", 6482}, // 143
    {"Time-based Datalog Parameter 24", 6484}, // 144
    {"Time-based Datalog Parameter 25", 6486}, // 145
    {"Time-based Datalog Parameter 26", 6488}, // 146
    {"Time-based Datalog Parameter 27", 6490}, // 147
    {"Time-based Datalog Parameter 28", 6492}, // 148
    {"Time-based Datalog Parameter 29", 6494}, // 149
    {"Time-based Datalog Parameter 30", 6496}, // 150
    {"Load Profile Datalog Select", 6498}, // 151
    {"Start Date of Load Profile Datalog ", 6500}, // 152
    {"Sys Active Energy Import", 800}, // 153
    {"Sys Active Energy Export", 802}, // 154
    {"Sys Reactive Energy Capacitive", 804}, // 155
    {"Sys Reactive Energy Inductive", 806}, // 156
    {"Sys Apparent Energy", 808}, // 157
    {"Sys Active Energy Import Overflow Count", 812}, // 158
    {"Sys Active Energy Export Overflow Count", 814}, // 159
    {"Sys Reactive Energy Capacitive Overflow Count", 816}, // 160
    {"Sys Reactive Energy Inductive Overflow Count", 818}, // 161
    {"Sys Apparent Energy Overflow Count", 820}, // 162
    {"Sys Active Energy Import on time", 824}, // 163
    {"Sys  Active Energy Export on time", 826}, // 164
    {"Sys Reactive Energy Capacitive on time", 828}, // 165
    {"Sys Reactive Energy Inductive on time", 830}, // 166
    {"Sys Apparent Energy on time", 832}, // 167
    {"Sys Active Energy Import Overflow Count on update Rate", 836}, // 168
    {"Sys Active Energy Export Overflow Count on update Rate", 838}, // 169
    {"Sys Reactive Energy Cap. Overflow Count on update Rate", 840}, // 170
    {"Sys Reactive Energy Ind. Overflow Count on update Rate", 842}, // 171
    {"Sys Apparent Energy Overflow Count on update Rate", 844}, // 172
    {"Sys Total Active Energy", 848}, // 173
    {"Sys Total Reactive Energy", 850}, // 174
    {"Sys Total Apparent Energy", 852}, // 175
    {"Sys Total Active Energy Overflow Count", 854}, // 176
    {"Sys Total Reactive Energy Overflow Count", 856}, // 177
    {"Sys Total Apparent Energy Overflow Count", 858}, // 178
    {"Sys Total Active Energy on update Rate", 860}, // 179
    {"Sys Total Reactive Energy on update Rate", 862}, // 180
    {"Sys Total Apparent Energy on update Rate", 864}, // 181
    {"Sys Total Active Energy Overflow Count on update Rate", 866}, // 182
    {"Sys Total Reactive Energy Overflow Count on update Rate", 868}, // 183
    {"Sys Total Apparent Energy Overflow Count on update Rate", 870}, // 184
    {"Active Energy Import L1", 872}, // 185
    {"Active Energy Import L2", 874}, // 186
    {"Active Energy Import L3", 876}, // 187
    {"Active Energy Export L1", 878}, // 188
    {"Active Energy Export L2", 880}, // 189
    {"Active Energy Export L3", 882}, // 190
    {"Reactive Energy Capacitive L1", 884}, // 191
    {"Reactive Energy Capacitive L2", 886}, // 192
    {"Reactive Energy Capacitive L3", 888}, // 193
    {"Reactive Energy Inductive L1", 890}, // 194
    {"Reactive Energy Inductive L2", 892}, // 195
    {"Reactive Energy Inductive L3", 894}, // 196
    {"Apparent Energy L1", 896}, // 197
    {"Apparent Energy L2", 898}, // 198
    {"Apparent Energy L3", 900}, // 199
    {"Total Active Energy L1", 908}, // 200
    {"Total Active Energy L2", 910}, // 201
    {"Total Active Energy L3", 912}, // 202
    {"Total Reactive Energy L1", 914}, // 203
    {"Total Reactive Energy L2", 916}, // 204
    {"Total Reactive Energy L3", 918}, // 205
    {"Total Apparent Energy L1", 920}, // 206
    {"Total Apparent Energy L2", 922}, // 207
    {"Total Apparent Energy L3", 924}, // 208
    {"Overflow Active Energy Import L1", 926}, // 209
    {"Overflow Active Energy Import L2", 928}, // 210
    {"Overflow Active Energy Import L3", 930}, // 211
    {"Overflow Active Energy Export L1", 932}, // 212
    {"Overflow Active Energy Export L2", 934}, // 213
    {"Overflow Active Energy Export L3", 936}, // 214
    {"Overflow Reactive Energy Capacitive L1", 938}, // 215
    {"Overflow Reactive Energy Capacitive L2", 940}, // 216
    {"Overflow Reactive Energy Capacitive L3", 942}, // 217
    {"Overflow Reactive Energy Inductive L1", 944}, // 218
    {"Overflow Reactive Energy Inductive L2", 946}, // 219
    {"Overflow Reactive Energy Inductive L3", 948}, // 220
    {"Overflow Apparent Energy L1", 950}, // 221
    {"Overflow Apparent Energy L2", 952}, // 222
    {"Overflow Apparent Energy L3", 954}, // 223
    {"Total Active Energy Overflow Count L1", 962}, // 224
    {"Total Active Energy Overflow Count L2", 964}, // 225
    {"Total Active Energy Overflow Count L3", 966}, // 226
    {"Total Reactive Energy Overflow Count L1", 968}, // 227
    {"Total Reactive Energy Overflow Count L2", 970}, // 228
    {"Total Reactive Energy Overflow Count L3", 972}, // 229
    {"Total Apparent Energy Overflow Count L1", 974}, // 230
    {"Total Apparent Energy Overflow Count L2", 976}, // 231
    {"Total Apparent Energy Overflow Count L3", 978}, // 232
    {"Active Energy Import L1 Update On Time", 980}, // 233
    {"Active Energy Import L2 Update On Time", 982}, // 234
    {"Active Energy Import L3 Update On Time", 984}, // 235
    {"Active Energy Export L1 Update On Time", 986}, // 236
    {"Active Energy Export L2 Update On Time", 988}, // 237
    {"Active Energy Export L3 Update On Time", 990}, // 238
    {"Reactive Energy Capacitive L1 Update On Time", 992}, // 239
    {"Reactive Energy Capacitive L2 Update On Time", 994}, // 240
    {"Reactive Energy Capacitive L3 Update On Time", 996}, // 241
    {"Reactive Energy Inductive L1 Update On Time", 998}, // 242
    {"Reactive Energy Inductive L2 Update On Time", 1000}, // 243
    {"Reactive Energy Inductive L3 Update On Time", 1002}, // 244
    {"Apparent Energy L1 Update On Time", 1004}, // 245
    {"Apparent Energy L2 Update On Time", 1006}, // 246
    {"Apparent Energy L3 Update On Time", 1008}, // 247
    {"Total Active Energy L1 Update On Time", 1016}, // 248
    {"Total Active Energy L2 Update On Time", 1018}, // 249
    {"Total Active Energy L3 Update On Time", 1020}, // 250
    {"Total Reactive Energy L1 Update On Time", 1022}, // 251
    {"Total Reactive Energy L2 Update On Time", 1024}, // 252
    {"Total Reactive Energy L3 Update On Time", 1026}, // 253
    {"Total Apparent Energy L1 Update On Time", 1028}, // 254
    {"Total Apparent Energy L2 Update On Time", 1030}, // 255
    {"Total Apparent Energy L3 Update On Time", 1032}, // 256
    {"Overflow Active Energy Import L1 Update On Time", 1034}, // 257
    {"Overflow Active Energy Import L2 Update On Time", 1036}, // 258
    {"Overflow Active Energy Import L3 Update On Time", 1038}, // 259
    {"Overflow Active Energy Export L1 Update On Time", 1040}, // 260
    {"Overflow Active Energy Export L2 Update On Time", 1042}, // 261
    {"Overflow Active Energy Export L3 Update On Time", 1044}, // 262
    {"Overflow Reactive Energy Capacitive L1 Update On Time", 1046}, // 263
    {"Overflow Reactive Energy Capacitive L2 Update On Time", 1048}, // 264
    {"Overflow Reactive Energy Capacitive L3 Update On Time", 1050}, // 265
    {"Overflow Reactive Energy Inductive L1 Update On Time", 1052}, // 266
    {"Overflow Reactive Energy Inductive L2 Update On Time", 1054}, // 267
    {"Overflow Reactive Energy Inductive L3 Update On Time", 1056}, // 268
    {"Overflow Apparent Energy L1 Update On Time", 1058}, // 269
    {"Overflow Apparent Energy L2 Update On Time", 1060}, // 270
    {"Overflow Apparent Energy L3 Update On Time", 1062}, // 271
    {"Total Active Energy Overflow Count L1 Update On Time", 1070}, // 272
    {"Total Active Energy Overflow Count L2 Update On Time", 1072}, // 273
    {"Total Active Energy Overflow Count L3 Update On Time", 1074}, // 274
    {"Total Reactive Energy Overflow Count L1 Update On Time", 1076}, // 275
    {"Total Reactive Energy Overflow Count L2 Update On Time", 1078}, // 276
    {"Total Reactive Energy Overflow Count L3 Update On Time", 1080}, // 277
    {"Total Apparent Energy Overflow Count L1 Update On Time", 1082}, // 278
    {"Total Apparent Energy Overflow Count L2 Update On Time", 1084}, // 279
    {"Total Apparent Energy Overflow Count L3 Update On Time", 1086}, // 280
    {"External Counter 1 Value", 1088}, // 281
    {"External Counter 2 Value", 1090}, // 282
    {"External Counter 3 Value", 1092}, // 283
    {"External Counter 4 Value", 1094}, // 284
    {"External Counter 1 Overflow", 1096}, // 285
    {"External Counter 2 Overflow", 1098}, // 286
    {"External Counter 3 Overflow", 1100}, // 287
    {"External Counter 4 Overflow", 1102}, // 288
    {"Run Hour", 1104}, // 289
    {"On Hour", 1106}, // 290
    {"No of Interruption", 1112}, // 291
}};
// 292 entries, positions 0 to 291. settingAddress answers for 280 up to 291. settingKind treats
// every position from 158 on as an overflow count, so a write to any of them is preceded by the
// read of 6020 that limitRead names.
static_assert(kList280.size() == 292);
// This is the boundary counterBlock relies on: position 153 is the first counter for 260 and 280.
// A missing entry earlier in the list would move 800 to position 152 and fail here. The start
// counts at 153 to 157 sit at 800 to 808, all below 812, so the position test of settingKind and
// the address test of isStartCountAddress agree on them.
static_assert(kList280[152].address == 6500 && kList280[153].address == 800);
// If an entry after 153 were left out, the initializer list would fall one short. Position 291
// would then be value-initialized with address 0, so this check catches a short tail as the one
// above catches a short head. The addresses have gaps (810, 822, 834, 846 and more), so a position
// cannot be worked out from an address.
static_assert(kList280[291].address == 1112);

// Type code 260 has the first 107 entries of the 280 list without the four
// entries of digital inputs 3 and 4 (280 positions 78, 79, 82 and 83), each
// at the address of its 280 counterpart, and no counters.
constexpr std::array<int, 4> kDroppedFrom280{78, 79, 82, 83};
// These are positions 0 to 106 of the 280 list, ending with "Active Tariff" at 6406. The tariff
// start times, clock, datalog entries and all counters are left out. counterBlock's 153 therefore
// lies past the end of the 260 list, and every 260 position is a Float setting.
constexpr int k280EntriesUsedBy260 = 107;

// Seven 260 entries are worded differently from their 280 counterparts.
struct OwnText
{
    // Counted after the four drops. It equals the 280 position below 78, is two less for 280
    // positions 80 and 81, and four less from 84 on. All seven positions used here are below 78,
    // so they also match the 280 positions.
    int position; // in the 260 list
    // Only the text is replaced; the entry keeps the address copied from 280. For example,
    // position 27 stays at 6064.
    std::string_view text;
};
// The 260 wording writes "Limit 1" with a blank in one place and adds "(Hi/Lo)" to the six alarm
// settings. Each position must be below 103, the size of the 260 list.
constexpr std::array<OwnText, 7> kOwnTexts260{{
    {26, "Relay1 Limit 1 Para select"},
    {27, "Relay1 Limit1 Alarm Setting (Hi/Lo)"},
    {31, "Relay1 Limit 2 Alarm Setting (Hi/Lo)"},
    {35, "Relay1 Limit 3 Alarm Setting (Hi/Lo)"},
    {48, "Relay2 Limit1 Alarm Setting (Hi/Lo)"},
    {52, "Relay2 Limit 2 Alarm Setting (Hi/Lo)"},
    {56, "Relay2 Limit 3 Alarm Setting (Hi/Lo)"},
}};

// The list is built at compile time from kList280, which must therefore be defined earlier in this
// file. The immediately run lambda lets a constexpr array be filled in a loop.
constexpr auto kList260 = [] {
    // The array holds 107 - 4 = 103 entries. Because the bound comes from these counts, the drop
    // positions must be distinct and below 107; otherwise the loop would copy more entries than
    // the array holds.
    std::array<SettingEntry, k280EntriesUsedBy260 - kDroppedFrom280.size()> out{};
    // n is the next free slot in the 260 list, and p - n is the number of entries dropped so far.
    // At p = 80, n is 78; at p = 84, n is 80.
    std::size_t n = 0;
    for (int p = 0; p < k280EntriesUsedBy260; ++p) {
        // A 280 position not among the four drops is copied with both its text and its address.
        if (std::find(kDroppedFrom280.begin(), kDroppedFrom280.end(), p) == kDroppedFrom280.end())
            out[n++] = kList280[p];
    }
    // This must run after the copy loop, which would otherwise overwrite these texts with the 280
    // wording.
    for (const OwnText &own : kOwnTexts260)
        out[own.position].text = own.text;
    // n is 103 here, so every slot holds a copied entry and none keeps the empty default text and
    // address 0.
    return out;
}();
// Positions 0 to 102 exist, so settingAddress answers nothing for 260 past 102. "Password" at 15
// comes before every drop, which is why passwordSettingIndex gives 15 for both 260 and 280.
static_assert(kList260.size() == 103);
// These are the first places the drop shows. "Digital Input 1 Pulse Multiplier" (280 position 80)
// lands at 78, and "Firmware Version Number" (280 position 84) lands at 80. A different drop list
// would move them.
static_assert(kList260[78].address == 6346 && kList260[80].address == 6356);
// The last entry is 280's "Active Tariff" (position 106), so the copy stopped at
// k280EntriesUsedBy260 and all four drops came before it.
static_assert(kList260[102].address == 6406);

} // namespace

// This is a span over a static array that lives for the whole program. settingsList and
// addressTable give this same span for 280, so every listed position has an address.
std::span<const SettingEntry> list280() { return kList280; }
// For 260 the list and the address table are likewise this one span, so all 103 positions resolve
// to the registers of their 280 counterparts.
std::span<const SettingEntry> list260() { return kList260; }

} // namespace settings::lists
