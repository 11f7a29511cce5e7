// The long-format energy page of type codes 200, 220 and 240: 20 rows, two
// groups, 34 entries in column-major order, one entry a line (wire addresses
// 800 to 867). Rows 15 to 20 of group 2 stay empty.
#include "pages/catalogue_tables.h"

#include <iterator>

// Unlike the 260/280 table, each entry carries its label as a literal, so labels do not move when
// entries are inserted, but they must be kept in step with position by hand.
// page_catalogue_long_energy reads this table as 20 rows by 2 groups: group 2, row 1 is index 20
// (30841), and rows 15 to 20 of group 2 fall past index 33, where PageCatalogue::at returns null.
constexpr CatalogueEntry kLongEnergyEntries_VQ4XX[] = {
    // group 1, rows 1 to 20
    {"30801", "Active Energy Import"},
    {"30803", "Active Energy Export"},
    {"30805", "Reactive Energy Capacitive"},
    {"30807", "Reactive Energy Inductive"},
    {"30809", "Apparent Energy"},
    {"30811", "-"},
    {"30813", "Active Energy Imp OF Count"},
    {"30815", "Active Energy Exp OF Count"},
    {"30817", "Reactive Energy Cap OF Count"},
    {"30819", "Reactive Energy Ind OF Count"},
    {"30821", "Apparent Energy OF Count"},
    {"30823", "-"},
    {"30825", "Active Energy Imp on Update Rate"},
    {"30827", "Active Energy Exp on Update Rate"},
    {"30829", "Reactive Energy Cap on Update Rate"},
    {"30831", "Reactive Energy Ind on Update Rate"},
    {"30833", "Apparent Energy on Update Rate"},
    {"30835", "-"},
    {"30837", "Act Energy Imp OF Count on Update Rate"},
    {"30839", "Act Energy Exp OF Count on Update Rate"},
    // group 2, rows 1 to 14
    {"30841", "React Energy Cap OF Count on Update Rate"},
    {"30843", "React Energy Ind OF Count on Update Rate"},
    {"30845", "App Energy Imp OF Count on Update Rate"},
    {"30847", "-"},
    {"30849", "Old Act Energy Imp OF Count"},
    {"30851", "Old Active Energy Import"},
    {"30853", "Old Act Energy Exp OF Count"},
    {"30855", "Old Active Energy Export"},
    {"30857", "Old React Energy Cap OF Count"},
    {"30859", "Old Reactive Energy Capacitive"},
    {"30861", "Old React Energy Ind OF Count"},
    {"30863", "Old Reactive Energy Inductive"},
    {"30865", "Old Appaent Energy OF Count"},
    {"30867", "Old Appaent Energy"},
};

// Matches the bound 34 in catalogue_tables.h and the 20 + 14 split that leaves the last six cells
// of group 2 empty.
static_assert(std::size(kLongEnergyEntries_VQ4XX) == 34);
// Exact match on "-" with no spaces, unlike the " - " the 260/280 tables use.
static_assert(countNames(kLongEnergyEntries_VQ4XX, "-") == 4);
static_assert(kLongEnergyEntries_VQ4XX[0].name == "Active Energy Import");
static_assert(kLongEnergyEntries_VQ4XX[33].name == "Old Appaent Energy");
