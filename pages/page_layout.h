#pragma once
// Laying a page catalogue out in a page list.
//
// The page lists are QTreeWidgets used as flat report views: one top-level
// item per row; cell 0 is the item's text (the group-1 register label), cell k
// its column k. Rows are addressed 1-based, columns 0-based (cell numbers).
//
// Builders are safe to run again: the column set-up sets the page's columns
// instead of adding to them, and a row that already exists is rewritten in
// place instead of being added a second time.
#include "pages/page_catalogue.h"

#include <QString>

class QTreeWidget;

// Report-view settings of a page list: no root decoration, uniform row
// heights, no sorting, last column not stretched (so every column keeps the
// width the page gives it).
void setupPageListView(QTreeWidget *list);

// Column set-up: the list gets exactly the layout's columns, with their
// header texts and widths (list width / divisor, rounded to whole pixels).
// The list's width is read for each column. Items are kept. The header's
// minimum section size is lifted so the narrow spacers keep their width.
void addPageColumns(QTreeWidget *list, PageColumnLayout layout);

// Pixel width of a column for a list of the given pixel width.
int pageColumnPixels(int listWidth, const PageColumn &column);

// Writes rows firstRow..lastRow (1-based; lastRow 0 means the catalogue's
// last row) of the catalogue, after removing all items when clearFirst is
// set. Row r gets, in order: label and name of group 1, empty value, and the
// same for groups 2 and 3; spacer cells are never written. Cells of a group
// past the catalogue's end are written empty when the catalogue says so and
// left unwritten otherwise; cells beyond the list's columns are skipped.
// A row that exists already is reset and rewritten; missing rows are added.
// Returns false, writing no row, when the list is null, the range is outside
// the catalogue, or the row before firstRow does not exist.
bool layoutPage(QTreeWidget *list, const PageCatalogue &catalogue, bool clearFirst,
                int firstRow = 1, int lastRow = 0);

// Writes one cell; a row (1-based) or column (0-based) that does not exist is
// skipped and false returned.
bool setCell(QTreeWidget *list, int row, int column, const QString &text);
// Text of one cell; empty for a cell that does not exist.
QString cellText(const QTreeWidget *list, int row, int column);

// ---------------------------------------------------------------------------
// Page builders of type codes 260/280. Each returns true when the page is
// laid out; false (nothing written) only for a null list or, for the
// continuation builder, a list without the first half's rows.

// 3x page (ListView1): columns, clear, rows 1-60. After a true result the
// caller closes the poll gate (poll_enabled = False); no other builder
// touches it.
bool build_3x_VQ440_50(QTreeWidget *list);
// Min/max/old page (ListView5): columns, clear, rows 1-60.
bool build_3x_MAX_MIN_OLD_VQ450(QTreeWidget *list);
// Harmonics page, first half (ListView3): columns, clear, rows 1-80.
bool build_Harmonics_VQ440_50(QTreeWidget *list);
// Harmonics page, second half: rows 81-130 only (no columns, no clear).
bool build_Harmonics_VQ440_50_1(QTreeWidget *list);
// Long-format energy page (ListView4): columns, rows 1-55 (no clear).
bool build_long_energy_VQ450(QTreeWidget *list);
// Tariff page (ListView6): eight columns, clear, rows 1-50.
bool build_Tariff_VQ440_50(QTreeWidget *list);

// ---------------------------------------------------------------------------
// Page builders of type codes 40 to 240: columns, clear, every row of the
// catalogue. Each returns true when the page is laid out, false (nothing
// written) for a null list. After a true result the caller closes the poll
// gate (poll_enabled = False), as each of these pages does at its end.

// 3x page of type codes 40/80 (ListView1): 11 columns, 27 rows.
bool build_3x(QTreeWidget *list);
// 3x page of type codes 140/180 (ListView1): 11 columns, 27 rows.
bool build_3x_New_HN(QTreeWidget *list);
// 3x page of type code 100 (ListView1): 11 columns, 50 rows.
bool build_3x_1(QTreeWidget *list);
// 3x page of type code 120 (ListView1): 11 columns, 50 rows.
bool build_3x_2(QTreeWidget *list);
// 3x page of type codes 200/220/240 (ListView1): 11 columns, 70 rows.
bool build_3x_VQ4XX(QTreeWidget *list);
// Individual-harmonics page of 200/220/240 (ListView3): 11 columns, 62 rows.
bool build_Ind_Har(QTreeWidget *list);
// Long-format energy page of 200/220/240 (ListView4): 8 columns, 20 rows.
// Between the column set-up and the clear of its own list it empties the
// items of maxMinOld (ListView5, the min/max/old page, which these type
// codes do not lay out), when one is given.
bool build_long_energy(QTreeWidget *list, QTreeWidget *maxMinOld = nullptr);
