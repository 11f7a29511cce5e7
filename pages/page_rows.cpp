/*
 * Writes a PageRows table into a QTreeWidget row by row, filling cells through setCell so that
 * columns the list lacks are skipped. The rows must rise without gaps, and the first one must
 * either exist already or be the row right after the list's last item.
 */
#include "pages/page_rows.h"

#include "pages/page_catalogue.h"
#include "pages/page_layout.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

bool layoutPageRows(QTreeWidget *list, const PageRows &rows)
{
    // For example, first row 1 passes on an empty list, but first row 3 needs at least 2 items.
    if (!list || rows.empty() || rows.front().row < 1
        || list->topLevelItemCount() < rows.front().row - 1)
        return false;

    for (const PageRow &row : rows) {
        const int r = row.row;
        if (r <= list->topLevelItemCount()) {
            // Rewritten in place: back to the state of a freshly added row.
            QTreeWidgetItem *item = list->topLevelItem(r - 1);
            for (int c = 0; c < list->columnCount(); ++c)
                item->setData(c, Qt::DisplayRole, QVariant());
        } else if (r == list->topLevelItemCount() + 1) {
            list->addTopLevelItem(new QTreeWidgetItem);
        } else {
            // Rows handled before this point stay written.
            return false; // rows out of order; not reached with the page tables
        }
        for (int g = 1; g <= 3; ++g) {
            const auto &group = row.groups[std::size_t(g - 1)];
            if (!group)
                continue;
            setCell(list, r, pageLabelCell(g), group->label);
            setCell(list, r, pageNameCell(g), group->name);
            // Unlike layoutPage, the value cell takes the group's own text instead of always being
            // empty.
            setCell(list, r, pageValueCell(g), group->value);
        }
    }
    return true;
}
