// The min/max/old page of type codes 260/280: 60 rows, three groups, 180
// names in column-major order, one a line. Entries 1-90 are the max/min block
// (wire addresses 1600-1778), entries 91-180 the old-value block (3300-3478);
// the labels follow from the addresses.
#include "pages/catalogue_tables.h"

// Position decides the label: page_catalogue_3x_MAX_MIN_OLD_VQ450 gives entry e (1-based) wire
// address 1600 + 2*(e-1) for e up to 90, and 3300 + 2*(e-91) after that. The jump to the old-value
// block therefore falls between indices 89 and 90, halfway down group 2. Example: index 90 is e =
// 91, wire 3300, label 33301, shown at group 2, row 31 of the 60-row, 3-group page. The table
// fills all 180 cells, so PageCatalogue::at returns null for no cell of this page.
constexpr std::string_view kMaxMinOldNames_VQ450[] = {
    // group 1, rows 1 to 60
    "Max Voltage L1", // 31601
    "Max Voltage L2", // 31603
    "Max Voltage L3", // 31605
    "Min Voltage L1", // 31607
    "Min Voltage L2", // 31609
    "Min Voltage L3", // 31611
    "Max Voltage L12", // 31613
    "Max Voltage L23", // 31615
    "Max Voltage L31", // 31617
    "Min Voltage L12", // 31619
    "Min Voltage L23", // 31621
    "Min Voltage L31", // 31623
    "System Max Voltage LN", // 31625
    "System Min Voltage LN", // 31627
    " - ", // 31629
    " - ", // 31631
    "Max Current L1", // 31633
    "Max Current L2", // 31635
    "Max Current L3", // 31637
    "Min Current L1", // 31639
    "Min Current L2", // 31641
    "Min Current L3", // 31643
    "System Max Current", // 31645
    "System Min Current", // 31647
    "Max W1", // 31649
    "Max W2", // 31651
    "Max W3", // 31653
    "Min W1", // 31655
    "Min W2", // 31657
    "Min W3", // 31659
    "Max Sys W", // 31661
    "Min Sys W", // 31663
    "Max VAr1", // 31665
    "Max VAr2", // 31667
    "Max VAr3", // 31669
    "Min VAr1", // 31671
    "Min VAr2", // 31673
    "Min VAr3", // 31675
    "Max SysVAr", // 31677
    "Min Sys VAr", // 31679
    "Max VA1", // 31681
    "Max VA2", // 31683
    "Max VA3", // 31685
    "Min VA1", // 31687
    "Min VA2", // 31689
    "Min VA3", // 31691
    "Max Sys VA", // 31693
    "Min Sys VA", // 31695
    "Max PF1", // 31697
    "Max PF2", // 31699
    "Max PF3", // 31701
    "Min PF1", // 31703
    "Min PF2", // 31705
    "Min PF3", // 31707
    "Max SysPF", // 31709
    "Min Sys PF", // 31711
    "Max Reactive PF L1", // 31713
    "Max Reactive PF L2", // 31715
    "Max Reactive PF L3", // 31717
    "Min Reactive PF L1", // 31719
    // group 2, rows 1 to 60
    "Min Reactive PF L2", // 31721
    "Min Reactive PF L3", // 31723
    "Max Sys Reactive PF", // 31725
    "Min Sys Reactive PF", // 31727
    "Max PA1", // 31729
    "Max PA2", // 31731
    "Max PA3", // 31733
    "Min PA1", // 31735
    "Min PA2", // 31737
    "Min PA3", // 31739
    "Max SysPA", // 31741
    "Min Sys PA", // 31743
    "Max LF SgnQ L1", // 31745
    "Max LF SgnQ L2", // 31747
    "Max LF SgnQ L3", // 31749
    "Min LF SgnQ L1", // 31751
    "Min LF SgnQ L2", // 31753
    "Min LF SgnQ L3", // 31755
    "Max Sys LF SgnQ", // 31757
    "Min Sys LF SgnQ", // 31759
    "Max Sys Freq", // 31761
    "Min Sys Freq", // 31763
    "", // 31765
    "", // 31767
    "", // 31769
    "", // 31771
    "", // 31773
    "", // 31775
    "", // 31777
    "", // 31779
    "Old Energy Unit", // 33301
    "Old Active Energy Import", // 33303
    "Old Active Energy Export", // 33305
    "Old Reactive Energy Capacitive", // 33307
    "Old Reactive Energy Inductive", // 33309
    "Old Apparent Energy", // 33311
    " - ", // 33313
    "Old Active Energy Import Overflow Count", // 33315
    "Old Active Energy Export Overflow Count", // 33317
    "Old Reactive Energy Capacitive Overflow Count", // 33319
    "Old Reactive Energy Inductive Overflow Count", // 33321
    "Old Apparent Energy Overflow Count", // 33323
    " - ", // 33325
    "Old Total Active Energy", // 33327
    "Old Total Reactive Energy", // 33329
    "Old Total Apparent Energy", // 33331
    "Old Total Active Energy Overflow Count", // 33333
    "Old Total Reactive Energy Overflow Count", // 33335
    "Old Total Apparent Energy Overflow Count", // 33337
    "Old Active Energy Import L1", // 33339
    "Old Active Energy Import L2", // 33341
    "Old Active Energy Import L3", // 33343
    "Old Active Energy Export L1", // 33345
    "Old Active Energy Export L2", // 33347
    "Old Active Energy Export L3", // 33349
    "Old Reactive Energy Capacitive L1", // 33351
    "Old Reactive Energy Capacitive L2", // 33353
    "Old Reactive Energy Capacitive L3", // 33355
    "Old Reactive Energy Inductive L1", // 33357
    "Old Reactive Energy Inductive L2", // 33359
    // group 3, rows 1 to 60
    "Old Reactive Energy Inductive L3", // 33361
    "Old Apparent Energy L1", // 33363
    "Old Apparent Energy L2", // 33365
    "Old Apparent Energy L3", // 33367
    " - ", // 33369
    " - ", // 33371
    " - ", // 33373
    "Old Total Active Energy L1", // 33375
    "Old Total Active Energy L2", // 33377
    "Old Total Active Energy L3", // 33379
    "Old Total Reactive Energy L1", // 33381
    "Old Total Reactive Energy L2", // 33383
    "Old Total Reactive Energy L3", // 33385
    "Old Total Apparent Energy L1", // 33387
    "Old Total Apparent Energy L2", // 33389
    "Old Total Apparent Energy L3", // 33391
    "Old Overflow Active Energy Import L1", // 33393
    "Old Overflow Active Energy Import L2", // 33395
    "Old Overflow Active Energy Import L3", // 33397
    "Old Overflow Active Energy Export L1", // 33399
    "Old Overflow Active Energy Export L2", // 33401
    "Old Overflow Active Energy Export L3", // 33403
    "Old Overflow Reactive Energy Capacitive L1", // 33405
    "Old Overflow Reactive Energy Capacitive L2", // 33407
    "Old Overflow Reactive Energy Capacitive L3", // 33409
    "Old Overflow Reactive Energy Inductive L1", // 33411
    "Old Overflow Reactive Energy Inductive L2", // 33413
    "Old Overflow Reactive Energy Inductive L3", // 33415
    "Old Overflow Apparent Energy L1", // 33417
    "Old Overflow Apparent Energy L2", // 33419
    "Old Overflow Apparent Energy L3", // 33421
    " - ", // 33423
    " - ", // 33425
    " - ", // 33427
    "Old Total Active Energy Overflow Count L1", // 33429
    "Old Total Active Energy Overflow Count L2", // 33431
    "Old Total Active Energy Overflow Count L3", // 33433
    "Old Total Reactive Energy Overflow Count L1", // 33435
    "Old Total Reactive Energy Overflow Count L2", // 33437
    "Old Total Reactive Energy Overflow Count L3", // 33439
    "Old Total Apparent Energy Overflow Count L1", // 33441
    "Old Total Apparent Energy Overflow Count L2", // 33443
    "Old Total Apparent Energy Overflow Count L3", // 33445
    "Old Run hour", // 33447
    "Old On Hour", // 33449
    " - ", // 33451
    " - ", // 33453
    "Old No. of interrupts", // 33455
    " - ", // 33457
    " - ", // 33459
    " - ", // 33461
    "Old Sys kw imp Max Demand", // 33463
    "Old Sys kw exp Max Demand", // 33465
    "Old Sys kVAr Cap. Max Demand", // 33467
    "Old Sys kVAr Ind. Max Demand", // 33469
    "Old Sys kVA imp Max Demand", // 33471
    " - ", // 33473
    "Old Sys current Max demand", // 33475
    "", // 33477
    "", // 33479
};

// Holds 180, the bound declared in catalogue_tables.h and exactly 60 rows times 3 groups.
// PageCatalogue::at would never reach extra entries past group 3 row 60, and a missing entry would
// shift every later label.
static_assert(std::size(kMaxMinOldNames_VQ450) == 180);
// Counts " - " spacers, spaces included. The block boundary at index 90 depends on every spacer
// before it staying in place: removing one would pull "Old Energy Unit" down to index 89, which is
// wire 1778, label 31779, inside the max/min range.
static_assert(countNames(kMaxMinOldNames_VQ450, " - ") == 16);
// Eight empty names close the max/min block (indices 82 to 89, labels 31765 to 31779), and these
// eight keep the old-value block starting exactly at index 90. The other two close the table
// (labels 33477 and 33479).
static_assert(countNames(kMaxMinOldNames_VQ450, "") == 10);
// First entry: group 1 row 1, wire 1600, label 31601.
static_assert(kMaxMinOldNames_VQ450[0] == "Max Voltage L1");
// Index 177 is e = 178, wire 3300 + 2*87 = 3474, label 33475, group 3 row 58; it anchors the
// old-value block from its far end.
static_assert(kMaxMinOldNames_VQ450[177] == "Old Sys current Max demand");
