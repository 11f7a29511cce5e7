#pragma once
// Pages given row by row: each row says which of its three column groups it
// has and what stands in them. Used where a page's groups end at different
// rows or leave blank rows in between, so the column-major PageCatalogue
// does not fit (the all-in-one 3x page).
#include <QString>

#include <array>
#include <optional>
#include <vector>

class QTreeWidget;

struct PageRowGroup
{
    QString label;
    QString name;
    QString value; // the value cell as the builder leaves it, usually ""
};

struct PageRow
{
    int row = 0; // 1-based list position
    // Group g (1-3) is groups[g - 1]; an empty optional is a group the row
    // does not have: its cells are not written.
    std::array<std::optional<PageRowGroup>, 3> groups;
};

// Consecutive rows in rising order.
using PageRows = std::vector<PageRow>;

// Writes the rows into the list: row r gets, in order, label, name and value
// of each group it has (cells 4 (g - 1), +1, +2); spacer cells are never
// written, cells beyond the list's columns are skipped. A row that exists
// already is reset and rewritten in place; missing rows are added, so a
// second run leaves the list as the first did. Returns false, writing
// nothing, when the list is null, the rows are empty, or the list holds
// fewer than the rows before the first one.
bool layoutPageRows(QTreeWidget *list, const PageRows &rows);
