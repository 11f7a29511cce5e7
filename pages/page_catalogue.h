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

// How a column's width follows from the list's width.
enum class PageWidthRule
{
    Quotient,       // list width / divisor
    RoundedQuarter, // (list width / divisor, rounded half to even) \ 4
};

// One column header: its text and the divisor of the list width that gives
// its width. doubleWidth tells whether the quotient is kept in double
// precision (a fractional divisor) or in single precision (a whole one).
struct PageColumn
{
    std::string_view text;
    double divisor;
    bool doubleWidth;
    PageWidthRule rule = PageWidthRule::Quotient;
};

using PageColumnLayout = std::span<const PageColumn>;

// Three groups, eleven headers: the 3x, min/max/old and harmonics pages of
// type codes 260/280.
extern const std::array<PageColumn, 11> kThreeGroupColumns_VQ440_50;
// Three groups, eleven headers: the long-format energy page.
extern const std::array<PageColumn, 11> kLongEnergyColumns_VQ450;
// Two groups, eight headers (the eighth a closing spacer): the tariff page.
extern const std::array<PageColumn, 8> kTariffColumns_VQ440_50;
// Three groups, eleven headers, every quotient kept with its fraction: the
// 3x pages of type codes 40 to 240 and the harmonics page of 200/220/240.
extern const std::array<PageColumn, 11> kThreeGroupColumns_40_240;
// Two groups, eight headers: the long-format energy page of 200/220/240.
// Its fifth column is the one whole-number width, about a sixtieth of the
// list.
extern const std::array<PageColumn, 8> kLongEnergyColumns_VQ4XX;

// Width of a column for a list of the given width, in the list's own unit.
// The width is taken in single precision; the quotient is kept in single or
// double precision as the column says. A RoundedQuarter column gives the
// quotient rounded to the nearest whole number (a half to the even one),
// integer-divided by 4.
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

// ---------------------------------------------------------------------------
// Pages of type codes 40 to 240. Cells past a catalogue's last entry are
// left unwritten on all of them.

// 3x page of type codes 40/80 (load_3x): 27 rows, 3 groups, 69 entries.
const PageCatalogue &page_catalogue_3x_40_80();
// 3x page of type codes 140/180 (load_3x_New_HN): 27 rows, 3 groups, 80 entries.
const PageCatalogue &page_catalogue_3x_New_HN();
// 3x page of type code 100 (load_3x_1): 50 rows, 3 groups, 135 entries.
const PageCatalogue &page_catalogue_3x_1();
// 3x page of type code 120 (load_3x_2): 50 rows, 3 groups, 135 entries.
const PageCatalogue &page_catalogue_3x_2();
// 3x page of type codes 200/220/240 (load_3x_VQ4XX): 70 rows, 3 groups, 184 entries.
const PageCatalogue &page_catalogue_3x_VQ4XX();
// Individual-harmonics page of 200/220/240 (load_Ind_Har): 62 rows, 3 groups,
// 186 entries; one group per phase, labels 30401 + 128 p + 4 (h - 1) + 2 k.
const PageCatalogue &page_catalogue_Ind_Har();
// Long-format energy page of 200/220/240 (load_long_energy): 20 rows,
// 2 groups, 34 entries.
const PageCatalogue &page_catalogue_long_energy();

// Name of entry e (1..186) of the harmonics page of 200/220/240:
// "<V|I><R|Y|B> Harmonic-<h>", voltage on odd rows, current on even rows.
// Empty outside the catalogue.
QString indHarEntryName(int entry);

// The 3x page catalogue of a meter type code; nullptr for a code without
// pages (0 among them).
const PageCatalogue *page_catalogue_3x_for(int typeCode);

// A name that stands for "no parameter here": "-" or a blank, with or
// without blanks around it, or nothing at all.
bool isPlaceholderName(const QString &name);

// Whether the 3x page of the type code shows a parameter beside the value
// cell at (row, valueColumn): row 1-based, valueColumn the value sub-item 2,
// 6 or 10. False for a placeholder ("-") cell, for a row of a group past the
// catalogue's end, for any other column and for a code without a 3x page.
// The mapped walk of the 3x page passes over the value cells for which this
// is false.
bool pageCellNamed(int typeCode, int row, int valueColumn);

// The rows of one value column (2, 6 or 10) of the type code's 3x page that
// carry no parameter although the group has a cell there ("-" rows), in
// increasing order. Empty for a code without a 3x page or another column.
std::vector<int> pageUnnamedRows(int typeCode, int valueColumn);
