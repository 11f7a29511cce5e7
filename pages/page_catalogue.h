#pragma once
// Page catalogues and column layouts of the measured-value pages.
//
// A page list shows up to three column groups side by side; each group is
// three adjacent cells (register label, parameter name, value) and the groups
// are separated by one-blank spacer columns:
//
//   group 1: cells 0, 1, 2   spacer 3
//   group 2: cells 4, 5, 6   spacer 7
//   group 3: cells 8, 9, 10
//
// A catalogue holds its entries in column-major order: entry e (1-based) of a
// page of R rows stands in group (e - 1) / R + 1, row (e - 1) % R + 1.
//
// Everything here is pure data and free functions; the list-view side is in
// page_layout.h.
#include <QString>
#include <QStringList>

#include <array>
#include <span>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------------------
// Cells of a row

constexpr int pageLabelCell(int group) { return 4 * (group - 1); }
constexpr int pageNameCell(int group) { return 4 * (group - 1) + 1; }
constexpr int pageValueCell(int group) { return 4 * (group - 1) + 2; }

// ---------------------------------------------------------------------------
// Column layout (page_column_layout)

// One column header: its text and the divisor of the list width that gives
// its width. doubleWidth tells whether the quotient is kept in double
// precision (a fractional divisor) or in single precision (a whole one).
struct PageColumn
{
    std::string_view text;
    double divisor;
    bool doubleWidth;
};

using PageColumnLayout = std::span<const PageColumn>;

// Three groups, eleven headers: the 3x, min/max/old and harmonics pages of
// type codes 260/280.
extern const std::array<PageColumn, 11> kThreeGroupColumns_VQ440_50;
// Three groups, eleven headers: the long-format energy page.
extern const std::array<PageColumn, 11> kLongEnergyColumns_VQ450;
// Two groups, eight headers (the eighth a closing spacer): the tariff page.
extern const std::array<PageColumn, 8> kTariffColumns_VQ440_50;

// Width of a column for a list of the given width, in the list's own unit.
// The width is taken in single precision; the quotient is kept in single or
// double precision as the column says.
double pageColumnWidth(double listWidth, const PageColumn &column);

QStringList pageColumnTexts(PageColumnLayout layout);

// ---------------------------------------------------------------------------
// Page catalogue (page_catalogue)

struct PageEntry
{
    QString label; // "30001" + wire address, five digits
    QString name;  // shown exactly as held, blanks included
};

struct PageCatalogue
{
    int rows = 0;   // R
    int groups = 0; // G, 2 or 3
    // Rows of a group past the last entry: true writes an empty label, name
    // and value there; false leaves those cells unwritten.
    bool blankPastEnd = false;
    std::vector<PageEntry> entries; // column-major, at most G * R

    // Entry of (group, row), both 1-based; nullptr past the last entry or
    // outside the page.
    const PageEntry *at(int group, int row) const;
};

// Register label of a value whose first register sits at the given 0-based
// input-register wire address: the decimal text of 30001 + address.
QString pageRegisterLabel(int wireAddress);

// The 3x page of type codes 260/280: 60 rows, 3 groups, 173 entries.
const PageCatalogue &page_catalogue_3x_VQ440_50();
// The min/max/old page: 60 rows, 3 groups, 180 entries.
const PageCatalogue &page_catalogue_3x_MAX_MIN_OLD_VQ450();
// The long-format energy page: 55 rows, 3 groups, 160 entries.
const PageCatalogue &page_catalogue_long_energy_VQ450();
// The tariff page: 50 rows, 2 groups, 99 entries.
const PageCatalogue &page_catalogue_Tariff_VQ440_50();
// The individual-harmonics page: 130 rows, 3 groups, 390 entries. Its first
// builder lays out rows 1 to kHarmonicsFirstHalfRows, the second the rest.
const PageCatalogue &page_catalogue_Harmonics_VQ440_50();
constexpr int kHarmonicsFirstHalfRows = 80;

// Names of the rule-built pages, entry e 1-based. Outside the catalogue, or
// on an entry without a name, the result is empty.
//   tariff: "Tariff<t> Source<s>  Energy Count" / "Tariff<t> Source<s> Energy
//           OVF Count", with one trailing blank from tariff 3 on; e 1..96.
//   harmonics: "<V|I><R|Y|B> Harmonic-<h>", e 1..378.
QString tariffEntryName(int entry);
QString harmonicsEntryName(int entry);
