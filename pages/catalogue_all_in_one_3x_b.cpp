// Literal names of the all-in-one 3x page of type codes 260/280, one row a
// line, in row order; the number after each name is its row (the 1-based
// list position). Register labels, harmonic names and tariff names follow
// rules and are made in all_in_one_page.cpp.
#include "pages/catalogue_all_in_one_tables.h"

#include <iterator>

// Second version -------------------------------------------------------

// Group 1, rows 150 to 250.
constexpr std::string_view kAllInOneBGroup1Names_150_250[] = {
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
    "", // 235
    "-", // 236
    "Sys Active Energy Import Overflow Count", // 237
    "Sys Active Energy Export Overflow Count", // 238
    "Sys Reactive Energy Capacitive Overflow Count", // 239
    "Sys Reactive Energy Inductive Overflow Count", // 240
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
};
// Rows 150 to 250 make 101 entries, with index i holding row 150 + i; row 230, for example, is
// index 80. The group-1 names of this version are split at rows 150 and 251. So a row's index here
// differs from its index in any table that starts at 91, 181 or 241. A row number must be re-based
// against the first row of whichever table holds it.
static_assert(std::size(kAllInOneBGroup1Names_150_250) == 101);
// The "-" rows are 162, 163, 236, 242 and 248, five in all. The filler at row 254 and those after
// it belong to the table for rows 251 to 387, which has its own count.
static_assert(countNames(kAllInOneBGroup1Names_150_250, "-") == 5);
// The two empty rows are 230 and 235. Row 230 is the blank between the minima and the energy
// counters. At row 235 the system apparent-energy counter has no name, yet its overflow count at
// row 241 and its on-time entry at row 247 keep theirs. Turning row 235 back into a name would
// raise the name total and fail this check.
static_assert(countNames(kAllInOneBGroup1Names_150_250, "") == 2);

// Group 2, rows 150 to 250.
constexpr std::string_view kAllInOneBGroup2Names_150_250[] = {
    "IY Harmonic-12", // 150
    "VY Harmonic-13", // 151
    "IY Harmonic-13", // 152
    "VY Harmonic-14", // 153
    "IY Harmonic-14", // 154
    "VY Harmonic-15", // 155
    "IY Harmonic-15", // 156
    "VY Harmonic-16", // 157
    "IY Harmonic-16", // 158
    "VY Harmonic-17", // 159
    "IY Harmonic-17", // 160
    "VY Harmonic-18", // 161
    "IY Harmonic-18", // 162
    "VY Harmonic-19", // 163
    "IY Harmonic-19", // 164
    "VY Harmonic-20", // 165
    "IY Harmonic-20", // 166
    "VY Harmonic-21", // 167
    "IY Harmonic-21", // 168
    "VY Harmonic-22", // 169
    "IY Harmonic-22", // 170
    "VY Harmonic-23", // 171
    "IY Harmonic-23", // 172
    "VY Harmonic-24", // 173
    "IY Harmonic-24", // 174
    "VY Harmonic-25", // 175
    "IY Harmonic-25", // 176
    "VY Harmonic-26", // 177
    "IY Harmonic-26", // 178
    "VY Harmonic-27", // 179
    "IY Harmonic-27", // 180
    "VY Harmonic-28", // 181
    "IY Harmonic-28", // 182
    "VY Harmonic-29", // 183
    "IY Harmonic-29", // 184
    "VY Harmonic-30", // 185
    "IY Harmonic-30", // 186
    "VY Harmonic-31", // 187
    "IY Harmonic-31", // 188
    "", // 189
    "", // 190
    "", // 191
    "", // 192
    "", // 193
    "", // 194
    " ", // 195
    " ", // 196
    " ", // 197
    " ", // 198
    " ", // 199
    " ", // 200
    " ", // 201
    "", // 202
    " ", // 203
    " ", // 204
    "", // 205
    " ", // 206
    " ", // 207
    " ", // 208
    " ", // 209
    "", // 210
    " ", // 211
    " ", // 212
    " ", // 213
    " ", // 214
    " ", // 215
    " ", // 216
    "", // 217
    " ", // 218
    "", // 219
    "", // 220
    "", // 221
    "", // 222
    "", // 223
    "", // 224
    "", // 225
    "", // 226
    "", // 227
    "", // 228
    "", // 229
    "", // 230
    "", // 231
    "", // 232
    "", // 233
    "", // 234
    "", // 235
    "IY Harmonic-55", // 236
    "VY Harmonic-56", // 237
    "", // 238
    "", // 239
    "", // 240
    "", // 241
    "", // 242
    "", // 243
    "", // 244
    " ", // 245
    "", // 246
    "", // 247
    "", // 248
    "VY Harmonic-62", // 249
    "", // 250
};
// The harmonic names alternate between two series. IY harmonic n sits at row 2n + 126 and VY
// harmonic n at row 2n + 125. So row 150 is IY-12 (2 × 12 + 126), row 237 is VY-56 (2 × 56 + 125)
// and row 249 is VY-62. The named entries are rows 150 to 188 plus rows 236, 237 and 249, 42 in
// all. Every other entry is "" or " ".
static_assert(std::size(kAllInOneBGroup2Names_150_250) == 101);
// Only the single-space texts are counted: 21 of them, in rows 195-201, 203-204, 206-209, 211-216,
// 218 and 245. With 42 named rows, that leaves 101 - 42 - 21 = 38 empty entries. No check pins
// that number, so replacing an empty entry with a name still compiles.
static_assert(countNames(kAllInOneBGroup2Names_150_250, " ") == 21);

// Group 3, rows 150 to 220.
constexpr std::string_view kAllInOneBGroup3Names_150_220[] = {
    "", // 150
    "", // 151
    "", // 152
    " ", // 153
    "t ", // 154
    " ", // 155
    " ", // 156
    " ", // 157
    " ", // 158
    "", // 159
    " ", // 160
    " ", // 161
    " ", // 162
    "T ", // 163
    " ", // 164
    " ", // 165
    " ", // 166
    " ", // 167
    " ", // 168
    " ", // 169
    " ", // 170
    "", // 171
    " ", // 172
    " ", // 173
    "", // 174
    " ", // 175
    " ", // 176
    " ", // 177
    " ", // 178
    " ", // 179
    " ", // 180
    " ", // 181
    " ", // 182
    " ", // 183
    "", // 184
    " ", // 185
    " ", // 186
    " ", // 187
    " ", // 188
    " ", // 189
    " ", // 190
    " ", // 191
    " ", // 192
    " ", // 193
    " ", // 194
    "   ", // 195
    " ", // 196
    " ", // 197
    "  ", // 198
    " ", // 199
    " ", // 200
    "  ", // 201
    " ", // 202
    " ", // 203
    " ", // 204
    " ", // 205
    "  ", // 206
    " ", // 207
    " ", // 208
    " ", // 209
    " ", // 210
    " ", // 211
    " ", // 212
    " ", // 213
    " ", // 214
    " ", // 215
    " ", // 216
    " ", // 217
    " ", // 218
    " ", // 219
    " ", // 220
};
// Rows 150 to 220 make 71 entries. Group 3 ends at row 220, where allInOneLabel's 34001 run stops:
// 34001 + 2 (220 - 125) = 34191. The later tables of this version therefore hold no group-3 names.
static_assert(std::size(kAllInOneBGroup3Names_150_220) == 71);
// The empty entries are rows 150, 151, 152, 159, 171, 174 and 184, seven in all. Empty and
// single-space texts are counted apart, so swapping a "" for a " " in any row breaks both this
// count and the next one.
static_assert(countNames(kAllInOneBGroup3Names_150_220, "") == 7);
// There are 58 single-space entries. With the 7 empty ones, that leaves 71 - 7 - 58 = 6 other
// entries: "t " at 154, "T " at 163, three spaces at 195, and two spaces at 198, 201 and 206.
// Those six are held only by this total. Changing one of them into " " raises the count to 59 and
// fails the build.
static_assert(countNames(kAllInOneBGroup3Names_150_220, " ") == 58);

// Group 1, rows 251 to 387.
constexpr std::string_view kAllInOneBGroup1Names_251_387[] = {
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
    "", // 377
    "", // 378
    "Digital Input Pulse Counter 1 Overflow", // 379
    "Digital Input Pulse Counter 2 Overflow", // 380
    "", // 381
    "", // 382
    "Run Hour", // 383
    "On Hour", // 384
    "-", // 385
    "-", // 386
    "No of Interruption", // 387
};
// Rows 251 to 387 make 137 entries, and the last one is row kAllInOneLastRow. This table picks up
// at the row after 250, so the two group-1 tables of this version cover rows 150 to 387 without a
// gap.
static_assert(std::size(kAllInOneBGroup1Names_251_387) == 137);
// Fifteen fillers: row 254, the triples 282-284, 309-311, 336-338 and 363-365, and the pair
// 385-386, which gives 1 + 12 + 2. Rows 242 and 248 fall in the table for rows 150 to 250 here.
// That is why this count is two lower than the 17 of the group-1 table that starts at row 241.
static_assert(countNames(kAllInOneBGroup1Names_251_387, "-") == 15);
// The empty rows are 377, 378, 381 and 382: the value and overflow entries of pulse counters 3 and
// 4. Counters 1 and 2 keep their names in rows 375-376 and 379-380. Filling in the two missing
// counters would lower this count to zero, so it would have to change along with them.
static_assert(countNames(kAllInOneBGroup1Names_251_387, "") == 4);
