// The long-format energy page of type codes 260/280: 55 rows, three groups,
// 160 names in register order (labels 30801 to 31119, wire addresses from
// 800), one a line; the labels follow from the addresses.
#include "pages/catalogue_tables.h"

// Position alone decides the label: page_catalogue_long_energy_VQ450 gives index i the wire
// address 800 + 2*i, so index 13 is 826, label 30827. Inserting or dropping one line therefore
// shifts the label of every later name by 2. The catalogue is 55 rows by 3 groups, 165 cells, and
// group g, row r reads index (g-1)*55 + r-1. Group 3 stops at row 50 (index 159), so for rows 51
// to 55 of that group PageCatalogue::at returns null.
constexpr std::string_view kLongEnergyNames_VQ450[] = {
    // group 1, rows 1 to 55
    "Sys Active Energy Import", // 30801
    "Sys Active Energy Export", // 30803
    "Sys Reactive Energy Capacitive", // 30805
    "Sys Reactive Energy Inductive", // 30807
    "Sys Apparent Energy", // 30809
    " - ", // 30811
    "Sys Active Energy Import Overflow Count", // 30813
    "Sys Active Energy Export Overflow Count", // 30815
    "Sys Reactive Energy Capacitive Overflow Count", // 30817
    "Sys Reactive Energy Inductive Overflow Count", // 30819
    "Sys Apparent Energy Overflow Count", // 30821
    " - ", // 30823
    "Sys Active Energy Import on time", // 30825
    "Sys  Active Energy Export on time", // 30827
    "Sys Reactive Energy Capacitive on time", // 30829
    "Sys Reactive Energy Inductive on time", // 30831
    "Sys Apparent Energy on time", // 30833
    " - ", // 30835
    "Sys Active Energy Import Overflow Count on update Rate", // 30837
    "Sys Active Energy Export Overflow Count on update Rate", // 30839
    "Sys Reactive Energy Cap. Overflow Count on update Rate", // 30841
    "Sys Reactive Energy Ind. Overflow Count on update Rate", // 30843
    "Sys Apparent Energy Overflow Count on update Rate", // 30845
    " - ", // 30847
    "Sys Total Active Energy", // 30849
    "Sys Total Reactive Energy", // 30851
    "Sys Total Apparent Energy", // 30853
    "Sys Total Active Energy Overflow Count", // 30855
    "Sys Total Reactive Energy Overflow Count", // 30857
    "Sys Total Apparent Energy Overflow Count", // 30859
    "Sys Total Active Energy on update Rate", // 30861
    "Sys Total Reactive Energy on update Rate", // 30863
    "Sys Total Apparent Energy on update Rate", // 30865
    "Sys Total Active Energy Overflow Count on update Rate", // 30867
    "Sys Total Reactive Energy Overflow Count on update Rate", // 30869
    "Sys Total Apparent Energy Overflow Count on update Rate", // 30871
    "Active Energy Import L1", // 30873
    "Active Energy Import L2", // 30875
    "Active Energy Import L3", // 30877
    "Active Energy Export L1", // 30879
    "Active Energy Export L2", // 30881
    "Active Energy Export L3", // 30883
    "Reactive Energy Capacitive L1", // 30885
    "Reactive Energy Capacitive L2", // 30887
    "Reactive Energy Capacitive L3", // 30889
    "Reactive Energy Inductive L1", // 30891
    "Reactive Energy Inductive L2", // 30893
    "Reactive Energy Inductive L3", // 30895
    "Apparent Energy L1", // 30897
    "Apparent Energy L2", // 30899
    "Apparent Energy L3", // 30901
    " - ", // 30903
    " - ", // 30905
    " - ", // 30907
    "Total Active Energy L1", // 30909
    // group 2, rows 1 to 55
    "Total Active Energy L2", // 30911
    "Total Active Energy L3", // 30913
    "Total Reactive Energy L1", // 30915
    "Total Reactive Energy L2", // 30917
    "Total Reactive Energy L3", // 30919
    "Total Apparent Energy L1", // 30921
    "Total Apparent Energy L2", // 30923
    "Total Apparent Energy L3", // 30925
    "Overflow Active Energy Import L1", // 30927
    "Overflow Active Energy Import L2", // 30929
    "Overflow Active Energy Import L3", // 30931
    "Overflow Active Energy Export L1", // 30933
    "Overflow Active Energy Export L2", // 30935
    "Overflow Active Energy Export L3", // 30937
    "Overflow Reactive Energy Capacitive L1", // 30939
    "Overflow Reactive Energy Capacitive L2", // 30941
    "Overflow Reactive Energy Capacitive L3", // 30943
    "Overflow Reactive Energy Inductive L1", // 30945
    "Overflow Reactive Energy Inductive L2", // 30947
    "Overflow Reactive Energy Inductive L3", // 30949
    "Overflow Apparent Energy L1", // 30951
    "Overflow Apparent Energy L2", // 30953
    "Overflow Apparent Energy L3", // 30955
    " - ", // 30957
    " - ", // 30959
    " - ", // 30961
    "Total Active Energy Overflow Count L1", // 30963
    "Total Active Energy Overflow Count L2", // 30965
    "Total Active Energy Overflow Count L3", // 30967
    "Total Reactive Energy Overflow Count L1", // 30969
    "Total Reactive Energy Overflow Count L2", // 30971
    "Total Reactive Energy Overflow Count L3", // 30973
    "Total Apparent Energy Overflow Count L1", // 30975
    "Total Apparent Energy Overflow Count L2", // 30977
    "Total Apparent Energy Overflow Count L3", // 30979
    "Active Energy Import L1 Update On Time", // 30981
    "Active Energy Import L2 Update On Time", // 30983
    "Active Energy Import L3 Update On Time", // 30985
    "Active Energy Export L1 Update On Time", // 30987
    "Active Energy Export L2 Update On Time", // 30989
    "Active Energy Export L3 Update On Time", // 30991
    "Reactive Energy Capacitive L1 Update On Time", // 30993
    "Reactive Energy Capacitive L2 Update On Time", // 30995
    "Reactive Energy Capacitive L3 Update On Time", // 30997
    "Reactive Energy Inductive L1 Update On Time", // 30999
    "Reactive Energy Inductive L2 Update On Time", // 31001
    "Reactive Energy Inductive L3 Update On Time", // 31003
    "Apparent Energy L1 Update On Time", // 31005
    "Apparent Energy L2 Update On Time", // 31007
    "Apparent Energy L3 Update On Time", // 31009
    " - ", // 31011
    " - ", // 31013
    " - ", // 31015
    "Total Active Energy L1 Update On Time", // 31017
    "Total Active Energy L2 Update On Time", // 31019
    // group 3, rows 1 to 50
    "Total Active Energy L3 Update On Time", // 31021
    "Total Reactive Energy L1 Update On Time", // 31023
    "Total Reactive Energy L2 Update On Time", // 31025
    "Total Reactive Energy L3 Update On Time", // 31027
    "Total Apparent Energy L1 Update On Time", // 31029
    "Total Apparent Energy L2 Update On Time", // 31031
    "Total Apparent Energy L3 Update On Time", // 31033
    "Overflow Active Energy Import L1 Update On Time", // 31035
    "Overflow Active Energy Import L2 Update On Time", // 31037
    "Overflow Active Energy Import L3 Update On Time", // 31039
    "Overflow Active Energy Export L1 Update On Time", // 31041
    "Overflow Active Energy Export L2 Update On Time", // 31043
    "Overflow Active Energy Export L3 Update On Time", // 31045
    "Overflow Reactive Energy Capacitive L1 Update On Time", // 31047
    "Overflow Reactive Energy Capacitive L2 Update On Time", // 31049
    "Overflow Reactive Energy Capacitive L3 Update On Time", // 31051
    "Overflow Reactive Energy Inductive L1 Update On Time", // 31053
    "Overflow Reactive Energy Inductive L2 Update On Time", // 31055
    "Overflow Reactive Energy Inductive L3 Update On Time", // 31057
    "Overflow Apparent Energy L1 Update On Time", // 31059
    "Overflow Apparent Energy L2 Update On Time", // 31061
    "Overflow Apparent Energy L3 Update On Time", // 31063
    " - ", // 31065
    " - ", // 31067
    " - ", // 31069
    "Total Active Energy Overflow Count L1 Update On Time", // 31071
    "Total Active Energy Overflow Count L2 Update On Time", // 31073
    "Total Active Energy Overflow Count L3 Update On Time", // 31075
    "Total Reactive Energy Overflow Count L1 Update On Time", // 31077
    "Total Reactive Energy Overflow Count L2 Update On Time", // 31079
    "Total Reactive Energy Overflow Count L3 Update On Time", // 31081
    "Total Apparent Energy Overflow Count L1 Update On Time", // 31083
    "Total Apparent Energy Overflow Count L2 Update On Time", // 31085
    "Total Apparent Energy Overflow Count L3 Update On Time", // 31087
    "External Counter 1 Value", // 31089
    "External Counter 2 Value", // 31091
    "External Counter 3 Value", // 31093
    "External Counter 4 Value", // 31095
    "External Counter 1 Overflow", // 31097
    "External Counter 2 Overflow", // 31099
    "External Counter 3 Overflow", // 31101
    "External Counter 4 Overflow", // 31103
    "Run Hour", // 31105
    "On Hour", // 31107
    " - ", // 31109
    " - ", // 31111
    "No of Interruption", // 31113
    " - ", // 31115
    "", // 31117
    "", // 31119
};

// Pins the length to the bound 160 declared in catalogue_tables.h. Because every label is computed
// from the index, a miscount would silently misplace all labels after the change rather than fail
// at run time, so the build stops instead.
static_assert(std::size(kLongEnergyNames_VQ450) == 160);
// Counts the " - " spacers exactly, surrounding spaces included. Turning one into a real name, or
// writing it as "-", changes the count and stops the build, even though both spellings trim to
// "-", which isPlaceholderName treats as a gap.
static_assert(countNames(kLongEnergyNames_VQ450, " - ") == 19);
// The two empty names are the last entries, at wire addresses 1116 and 1118 (labels 31117 and
// 31119). They fill group 3 rows 49 and 50 and also count as placeholders under isPlaceholderName.
static_assert(countNames(kLongEnergyNames_VQ450, "") == 2);
// Index 13 is the fourteenth entry, wire address 826, label 30827. The assertion holds its exact
// text, doubled space after Sys included, so the name shown on the page stays as listed.
static_assert(kLongEnergyNames_VQ450[13] == "Sys  Active Energy Export on time");
// Anchors the far end of the table: index 156 gives wire address 800 + 312 = 1112 and label 31113.
// An entry added or removed anywhere before it fails here, even if a compensating change elsewhere
// kept the total length at 160.
static_assert(kLongEnergyNames_VQ450[156] == "No of Interruption");
