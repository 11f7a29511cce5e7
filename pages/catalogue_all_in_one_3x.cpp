// Literal names of the all-in-one 3x page of type codes 260/280, one row a
// line, in row order; the number after each name is its row (the 1-based
// list position). Register labels, harmonic names and tariff names follow
// rules and are made in all_in_one_page.cpp.
#include "pages/catalogue_all_in_one_tables.h"

#include <iterator>

// First version --------------------------------------------------------

// Group 1, rows 91 to 180. Rows 138 and 139 hold the texts of type code 260.
constexpr std::string_view kAllInOneGroup1Names_91_180[] = {
    "LF Factor SgnQ(1-(P/S)) L2", // 91
    "LF Factor SgnQ(1-(P/S)) L3", // 92
    "Average LF Factor SgnQ(1-(P/S))", // 93
    "Sum LF Factor SgnQ(1-(P/S))", // 94
    "Displacement Power Factor L1", // 95
    "Displacement Power Factor L2", // 96
    "Displacement Power Factor L3", // 97
    "Average Displacement Power Factor", // 98
    "Sum Displacement Power Factor", // 99
    "-", // 100
    "V12", // 101
    "V23", // 102
    "V31", // 103
    "VTHD-L1 (VTHD-L12 for 3P3W)", // 104
    "VTHD-L2 (VTHD-L23 for 3P3W)", // 105
    "VTHD-L3 (VTHD-L31 for 3P3W)", // 106
    "ITHD-L1", // 107
    "ITHD-L2", // 108
    "ITHD-L3", // 109
    "System V-THD", // 110
    "System I-THD", // 111
    "-", // 112
    "Neutral Current", // 113
    "Run hour", // 114
    "On Hour", // 115
    "No. of interrupts", // 116
    "-", // 117
    "-", // 118
    "-", // 119
    "-", // 120
    "-", // 121
    "Phase indicate(0:Normal,1:Reverse,2:absent,3:error)", // 122
    "-", // 123
    "-", // 124
    "Voltage VLN Unbalance", // 125
    "Voltage VLL Unbalance", // 126
    "Current Unbalance", // 127
    "Distortion VAr L1", // 128
    "Distortion VAr L2", // 129
    "Distortion VAr L3", // 130
    "Distortion VAr AVG", // 131
    "Distortion VAr SUM", // 132
    "Fundamental VAr L1", // 133
    "Fundamental VAr L2", // 134
    "Fundamental VAr L3", // 135
    "Fundamental VAr AVG", // 136
    "Fundamental VAr SUM", // 137
    "RTC Complete date (DDMMYY)", // 138
    "RTC Complete time (HH.MM 24 hour format)", // 139
    "-", // 140
    "-", // 141
    "-", // 142
    "-", // 143
    "-", // 144
    "-", // 145
    "", // 146
    "", // 147
    "Max Voltage L1", // 148
    "Max Voltage L2", // 149
    "Max Voltage L3", // 150
    "Min Voltage L1", // 151
    "Min Voltage L2", // 152
    "Min Voltage L3", // 153
    "Max Voltage L12", // 154
    "Max Voltage L23", // 155
    "Max Voltage L31", // 156
    "Min Voltage L12", // 157
    "Min Voltage L23", // 158
    "Min Voltage L31", // 159
    "System Max Voltage LN", // 160
    "System Min Voltage LN", // 161
    "-", // 162
    "-", // 163
    "Max Current L1", // 164
    "Max Current L2", // 165
    "Max Current L3", // 166
    "Min Current L1", // 167
    "Min Current L2", // 168
    "Min Current L3", // 169
    "System Max Current", // 170
    "System Min Current", // 171
    "Max W1", // 172
    "Max W2", // 173
    "Max W3", // 174
    "Min W1", // 175
    "Min W2", // 176
    "Min W3", // 177
    "Max Sys W", // 178
    "Min Sys W", // 179
    "Max VAr1", // 180
};
// Rows 91 through 180 inclusive make 180 - 91 + 1 = 90 entries, so the entry at index i is row 91
// + i; row 138, for example, sits at index 47. A dropped or doubled line would shift every later
// name onto the wrong row, and this check stops the build when that happens. It cannot catch two
// lines that merely trade places, because the size stays the same.
static_assert(std::size(kAllInOneGroup1Names_91_180) == 90);
// The "-" rows are 100, 112, 117 to 121, 123, 124, 140 to 145, 162 and 163, which gives 1 + 1 + 5
// + 2 + 6 + 2 = 17, the count countNames must report. Turning a filler into a name, or a name into
// a filler, breaks this figure. The type-code-260 texts of rows 138 and 139 are names here, not
// fillers, so they fall outside the 17.
static_assert(countNames(kAllInOneGroup1Names_91_180, "-") == 17);
// The empty text appears only in rows 146 and 147. These are the two blank group-1 rows between
// the measured values and the maxima, and allInOneLabel gives "" there too. Empty texts and "-"
// texts are counted apart, so swapping one kind for the other in any row is caught even though
// neither the size nor the row order changes.
static_assert(countNames(kAllInOneGroup1Names_91_180, "") == 2);

// Group 3, rows 91 to 123. Rows 122 and 123 hold the texts of type code 260.
constexpr std::string_view kAllInOneGroup3Names_91_123[] = {
    "Relay1 Output Status", // 91
    "Relay2 Output Status", // 92
    "-", // 93
    "-", // 94
    "Timer 1 On delay", // 95
    "Timer 2 On delay", // 96
    "-", // 97
    "-", // 98
    "Timer 1 Off delay", // 99
    "Timer 2 Off delay", // 100
    "-", // 101
    "-", // 102
    "Timer 1 No. of Cycles", // 103
    "Timer 2 No. of Cycles", // 104
    "-", // 105
    "-", // 106
    "Health Status of 3 Phase Load ", // 107
    "Prepaid Balance Energy for Relay 1", // 108
    "Prepaid Balance Energy for Relay 2", // 109
    "-", // 110
    "-", // 111
    "Prepaid Balance Cost for Relay 1", // 112
    "Prepaid Balance Cost for Relay 2", // 113
    "-", // 114
    "-", // 115
    "-", // 116
    "-", // 117
    "-", // 118
    "-", // 119
    "Digital Input 1 Status", // 120
    "Digital Input 2 Status", // 121
    "Digital Input 3 Status", // 122
    "Digital Input 4 Status", // 123
};
// Rows 91 to 123 make 33 entries, with index i holding row 91 + i. The table stops at row 123,
// where allInOneLabel's 33701 run of group 3 ends: 33701 + 2 (123 - 91) = 33765. The names from
// row 125 onward are tariff names, which are built by rule rather than stored here. Row 107's text
// keeps its trailing space, and it counts as a name, not a filler.
static_assert(std::size(kAllInOneGroup3Names_91_123) == 33);
// Sixteen fillers: the pairs 93-94, 97-98, 101-102, 105-106 and 110-111, plus the run 114 to 119,
// give 10 + 6. Each relay, timer and prepaid entry names outputs 1 and 2 and is followed by two
// "-" rows. Losing or adding one of those spacer rows changes this count, even if a name is moved
// to keep the size at 33.
static_assert(countNames(kAllInOneGroup3Names_91_123, "-") == 16);

// Group 1, rows 181 to 240.
constexpr std::string_view kAllInOneGroup1Names_181_240[] = {
    "Max VAr2", // 181
    "Max VAr3", // 182
    "Min VAr1", // 183
    "Min VAr2", // 184
    "Min VAr3", // 185
    "Max SysVAr", // 186
    "Min Sys VAr", // 187
    "Max VA1", // 188
    "Max VA2", // 189
    "Max VA3", // 190
    "Min VA1", // 191
    "Min VA2", // 192
    "Min VA3", // 193
    "Max Sys VA", // 194
    "Min Sys VA", // 195
    "Max PF1", // 196
    "Max PF2", // 197
    "Max PF3", // 198
    "Min PF1", // 199
    "Min PF2", // 200
    "Min PF3", // 201
    "Max SysPF", // 202
    "Min Sys PF", // 203
    "Max Reactive PF L1", // 204
    "Max Reactive PF L2", // 205
    "Max Reactive PF L3", // 206
    "Min Reactive PF L1", // 207
    "Min Reactive PF L2", // 208
    "Min Reactive PF L3", // 209
    "Max Sys Reactive PF", // 210
    "Min Sys Reactive PF", // 211
    "Max PA1", // 212
    "Max PA2", // 213
    "Max PA3", // 214
    "Min PA1", // 215
    "Min PA2", // 216
    "Min PA3", // 217
    "Max SysPA", // 218
    "Min Sys PA", // 219
    "Max LF SgnQ L1", // 220
    "Max LF SgnQ L2", // 221
    "Max LF SgnQ L3", // 222
    "Min LF SgnQ L1", // 223
    "Min LF SgnQ L2", // 224
    "Min LF SgnQ L3", // 225
    "Max Sys LF SgnQ", // 226
    "Min Sys LF SgnQ", // 227
    "Max Sys Freq", // 228
    "Min Sys Freq", // 229
    "", // 230
    "Sys Active Energy Import", // 231
    "Sys Active Energy Export", // 232
    "Sys Reactive Energy Capacitive", // 233
    "Sys Reactive Energy Inductive", // 234
    "Sys Apparent Energy", // 235
    "-", // 236
    "Sys Active Energy Import Overflow Count", // 237
    "Sys Active Energy Export Overflow Count", // 238
    "Sys Reactive Energy Capacitive Overflow Count", // 239
    "Sys Reactive Energy Inductive Overflow Count", // 240
};
// Rows 181 to 240 make 60 entries. This table begins at the row after 180, so together with the 90
// entries of the first group-1 table it covers group 1 from row 91 to row 240 without a gap or an
// overlap. Adding a line here would push row 240's name onto row 241, which the next table already
// holds.
static_assert(std::size(kAllInOneGroup1Names_181_240) == 60);
// Only row 236 is "-". It sits between the five system energy counters of rows 231 to 235 and
// their overflow counts, which start at row 237. A second filler anywhere in rows 181 to 240 would
// need this count raised to match.
static_assert(countNames(kAllInOneGroup1Names_181_240, "-") == 1);
// Only row 230 is empty. It is the blank row that allInOneLabel places between the minima run from
// 31601 (rows 148 to 229) and the energy counters from 31801. That is why row 231 gets 31801 + 2
// (231 - 231) = 31801 and row 240 gets 31801 + 2 × 9 = 31819.
static_assert(countNames(kAllInOneGroup1Names_181_240, "") == 1);

// Group 1, rows 241 to 387.
constexpr std::string_view kAllInOneGroup1Names_241_387[] = {
    "Sys Apparent Energy Overflow Count", // 241
    "-", // 242
    "Sys Active Energy Import on time", // 243
    "Sys  Active Energy Export on time", // 244
    "Sys Reactive Energy Capacitive on time", // 245
    "Sys Reactive Energy Inductive on time", // 246
    "Sys Apparent Energy on time", // 247
    "-", // 248
    "Sys Active Energy Import Overflow Count on update Rate", // 249
    "Sys Active Energy Export Overflow Count on update Rate", // 250
    "Sys Reactive Energy Capacitive Overflow Count on update Rate", // 251
    "Sys Reactive Energy Inductive Overflow Count on update Rate", // 252
    "Sys Apparent Energy Overflow Count on update Rate", // 253
    "-", // 254
    "Sys Total Active Energy", // 255
    "Sys Total Reactive Energy", // 256
    "Sys Total Apparent Energy", // 257
    "Sys Total Active Energy Overflow Count", // 258
    "Sys Total Reactive Energy Overflow Count", // 259
    "Sys Total Apparent Energy Overflow Count", // 260
    "Sys Total Active Energy on update Rate", // 261
    "Sys Total Reactive Energy on update Rate", // 262
    "Sys Total Apparent Energy on update Rate", // 263
    "Sys Total Active Energy Overflow Count on update Rate", // 264
    "Sys Total Reactive Energy Overflow Count on update Rate", // 265
    "Sys Total Apparent Energy Overflow Count on update Rate", // 266
    "Active Energy Import L1", // 267
    "Active Energy Import L2", // 268
    "Active Energy Import L3", // 269
    "Active Energy Export L1", // 270
    "Active Energy Export L2", // 271
    "Active Energy Export L3", // 272
    "Reactive Energy Capacitive L1", // 273
    "Reactive Energy Capacitive L2", // 274
    "Reactive Energy Capacitive L3", // 275
    "Reactive Energy Inductive L1", // 276
    "Reactive Energy Inductive L2", // 277
    "Reactive Energy Inductive L3", // 278
    "Apparent Energy L1", // 279
    "Apparent Energy L2", // 280
    "Apparent Energy L3", // 281
    "-", // 282
    "-", // 283
    "-", // 284
    "Total Active Energy L1", // 285
    "Total Active Energy L2", // 286
    "Total Active Energy L3", // 287
    "Total Reactive Energy L1", // 288
    "Total Reactive Energy L2", // 289
    "Total Reactive Energy L3", // 290
    "Total Apparent Energy L1", // 291
    "Total Apparent Energy L2", // 292
    "Total Apparent Energy L3", // 293
    "Overflow Active Energy Import L1", // 294
    "Overflow Active Energy Import L2", // 295
    "Overflow Active Energy Import L3", // 296
    "Overflow Active Energy Export L1", // 297
    "Overflow Active Energy Export L2", // 298
    "Overflow Active Energy Export L3", // 299
    "Overflow Reactive Energy Capacitive L1", // 300
    "Overflow Reactive Energy Capacitive L2", // 301
    "Overflow Reactive Energy Capacitive L3", // 302
    "Overflow Reactive Energy Inductive L1", // 303
    "Overflow Reactive Energy Inductive L2", // 304
    "Overflow Reactive Energy Inductive L3", // 305
    "Overflow Apparent Energy L1", // 306
    "Overflow Apparent Energy L2", // 307
    "Overflow Apparent Energy L3", // 308
    "-", // 309
    "-", // 310
    "-", // 311
    "Total Active Energy Overflow Count L1", // 312
    "Total Active Energy Overflow Count L2", // 313
    "Total Active Energy Overflow Count L3", // 314
    "Total Reactive Energy Overflow Count L1", // 315
    "Total Reactive Energy Overflow Count L2", // 316
    "Total Reactive Energy Overflow Count L3", // 317
    "Total Apparent Energy Overflow Count L1", // 318
    "Total Apparent Energy Overflow Count L2", // 319
    "Total Apparent Energy Overflow Count L3", // 320
    "Active Energy Import L1 Update On Time", // 321
    "Active Energy Import L2 Update On Time", // 322
    "Active Energy Import L3 Update On Time", // 323
    "Active Energy Export L1 Update On Time", // 324
    "Active Energy Export L2 Update On Time", // 325
    "Active Energy Export L3 Update On Time", // 326
    "Reactive Energy Capacitive L1 Update On Time", // 327
    "Reactive Energy Capacitive L2 Update On Time", // 328
    "Reactive Energy Capacitive L3 Update On Time", // 329
    "Reactive Energy Inductive L1 Update On Time", // 330
    "Reactive Energy Inductive L2 Update On Time", // 331
    "Reactive Energy Inductive L3 Update On Time", // 332
    "Apparent Energy L1 Update On Time", // 333
    "Apparent Energy L2 Update On Time", // 334
    "Apparent Energy L3 Update On Time", // 335
    "-", // 336
    "-", // 337
    "-", // 338
    "Total Active Energy L1 Update On Time", // 339
    "Total Active Energy L2 Update On Time", // 340
    "Total Active Energy L3 Update On Time", // 341
    "Total Reactive Energy L1 Update On Time", // 342
    "Total Reactive Energy L2 Update On Time", // 343
    "Total Reactive Energy L3 Update On Time", // 344
    "Total Apparent Energy L1 Update On Time", // 345
    "Total Apparent Energy L2 Update On Time", // 346
    "Total Apparent Energy L3 Update On Time", // 347
    "Overflow Active Energy Import L1 Update On Time", // 348
    "Overflow Active Energy Import L2 Update On Time", // 349
    "Overflow Active Energy Import L3 Update On Time", // 350
    "Overflow Active Energy Export L1 Update On Time", // 351
    "Overflow Active Energy Export L2 Update On Time", // 352
    "Overflow Active Energy Export L3 Update On Time", // 353
    "Overflow Reactive Energy Capacitive L1 Update On Time", // 354
    "Overflow Reactive Energy Capacitive L2 Update On Time", // 355
    "Overflow Reactive Energy Capacitive L3 Update On Time", // 356
    "Overflow Reactive Energy Inductive L1 Update On Time", // 357
    "Overflow Reactive Energy Inductive L2 Update On Time", // 358
    "Overflow Reactive Energy Inductive L3 Update On Time", // 359
    "Overflow Apparent Energy L1 Update On Time", // 360
    "Overflow Apparent Energy L2 Update On Time", // 361
    "Overflow Apparent Energy L3 Update On Time", // 362
    "-", // 363
    "-", // 364
    "-", // 365
    "Total Active Energy Overflow Count L1 Update On Time", // 366
    "Total Active Energy Overflow Count L2 Update On Time", // 367
    "Total Active Energy Overflow Count L3 Update On Time", // 368
    "Total Reactive Energy Overflow Count L1 Update On Time", // 369
    "Total Reactive Energy Overflow Count L2 Update On Time", // 370
    "Total Reactive Energy Overflow Count L3 Update On Time", // 371
    "Total Apparent Energy Overflow Count L1 Update On Time", // 372
    "Total Apparent Energy Overflow Count L2 Update On Time", // 373
    "Total Apparent Energy Overflow Count L3 Update On Time", // 374
    "Digital Input Pulse Counter 1 Value", // 375
    "Digital Input Pulse Counter 2 Value", // 376
    "Digital Input Pulse Counter 3 Value", // 377
    "Digital Input Pulse Counter 4 Value", // 378
    "Digital Input Pulse Counter 1 Overflow", // 379
    "Digital Input Pulse Counter 2 Overflow", // 380
    "Digital Input Pulse Counter 3 Overflow", // 381
    "Digital Input Pulse Counter 4 Overflow", // 382
    "Run Hour", // 383
    "On Hour", // 384
    "-", // 385
    "-", // 386
    "No of Interruption", // 387
};
// Rows 241 to 387 make 147 entries, and the last entry is row kAllInOneLastRow. This file stores
// no group-3 names past row 123. The group-2 harmonic names are built by rule, so for these rows
// this table is the only stored text.
static_assert(std::size(kAllInOneGroup1Names_241_387) == 147);
// The "-" rows are 242, 248, 254, the triples 282-284, 309-311, 336-338 and 363-365, and the pair
// 385-386, which gives 3 + 12 + 2 = 17. Each triple follows a block of per-phase counters ending
// in an L3 row, so a missing filler there would shift the whole next block by one row.
static_assert(countNames(kAllInOneGroup1Names_241_387, "-") == 17);
