/*
 * Fills QTreeWidget page lists from the column layouts and catalogues of page_catalogue.h. Each
 * builder first sets the columns with addPageColumns and then hands its catalogue to layoutPage.
 * The columns must be set first because setCell skips any column the list does not have yet.
 * layoutPage then creates or resets one top-level item per row and fills the label, name and value
 * cells group by group. The harmonics page is split in two: build_Harmonics_VQ440_50 writes rows 1
 * to 80, and build_Harmonics_VQ440_50_1 must run after it, because it appends from row 81.
 */
#include "pages/page_layout.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <cmath>

void setupPageListView(QTreeWidget *list)
{
    if (!list)
        return;
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSortingEnabled(false);
    list->header()->setStretchLastSection(false);
}

int pageColumnPixels(int listWidth, const PageColumn &column)
{
    const double w = pageColumnWidth(listWidth, column);
    // A zero divisor gives an infinite width for a positive list width, and that falls to 0 pixels
    // here instead of overflowing the int conversion.
    if (!std::isfinite(w) || w < 0)
        return 0;
    // lround rounds a half away from zero; for example, a list 1002 wide with divisor 12 gives
    // 83.5, which becomes 84 pixels.
    return int(std::lround(w));
}

void addPageColumns(QTreeWidget *list, PageColumnLayout layout)
{
    if (!list || layout.empty())
        return;
    // Narrow spacer columns must not be widened to the style's minimum.
    list->header()->setStretchLastSection(false);
    list->header()->setMinimumSectionSize(0);
    // setColumnCount sets the count exactly, so columns left over from a wider earlier layout are
    // dropped; this is what makes a second run set the columns rather than add to them.
    list->setColumnCount(int(layout.size()));
    list->setHeaderLabels(pageColumnTexts(layout));
    for (std::size_t k = 0; k < layout.size(); ++k)
        list->header()->resizeSection(int(k), pageColumnPixels(list->width(), layout[k]));
}

bool setCell(QTreeWidget *list, int row, int column, const QString &text)
{
    if (!list || row < 1 || row > list->topLevelItemCount() || column < 0
        || column >= list->columnCount())
        return false;
    list->topLevelItem(row - 1)->setText(column, text);
    return true;
}

QString cellText(const QTreeWidget *list, int row, int column)
{
    if (!list || row < 1 || row > list->topLevelItemCount() || column < 0
        || column >= list->columnCount())
        return {};
    return list->topLevelItem(row - 1)->text(column);
}

bool layoutPage(QTreeWidget *list, const PageCatalogue &catalogue, bool clearFirst,
                int firstRow, int lastRow)
{
    if (!list)
        return false;
    // For example, the harmonics continuation passes firstRow 81 and lastRow 0, so it writes rows
    // 81 to 130.
    if (lastRow == 0)
        lastRow = catalogue.rows;
    if (firstRow < 1 || firstRow > lastRow || lastRow > catalogue.rows)
        return false;
    if (clearFirst)
        list->clear();
    // After a clear the item count is 0, so only firstRow 1 passes; without a clear, row firstRow
    // - 1 must already exist (for example, row 81 needs 80 items).
    if (firstRow > list->topLevelItemCount() + 1)
        return false;

    for (int r = firstRow; r <= lastRow; ++r) {
        QTreeWidgetItem *item;
        if (r <= list->topLevelItemCount()) {
            // Rewritten in place: back to the state of a freshly added row.
            item = list->topLevelItem(r - 1);
            for (int c = 0; c < list->columnCount(); ++c)
                item->setData(c, Qt::DisplayRole, QVariant());
        } else {
            item = new QTreeWidgetItem;
            list->addTopLevelItem(item);
        }
        for (int g = 1; g <= catalogue.groups; ++g) {
            const PageEntry *entry = catalogue.at(g, r);
            // When a group is past the end and blanking is off, its cells stay as the reset above
            // or a new item left them.
            if (!entry && !catalogue.blankPastEnd)
                continue;
            // For example, on a 60-row page, row 5 of group 2 is entry 65, written to cells 4, 5
            // and 6.
            setCell(list, r, pageLabelCell(g), entry ? entry->label : QString());
            setCell(list, r, pageNameCell(g), entry ? entry->name : QString());
            setCell(list, r, pageValueCell(g), QString());
        }
    }
    return true;
}

bool build_3x_VQ440_50(QTreeWidget *list)
{
    if (!list)
        return false;
    addPageColumns(list, kThreeGroupColumns_VQ440_50);
    return layoutPage(list, page_catalogue_3x_VQ440_50(), true);
}

bool build_3x_MAX_MIN_OLD_VQ450(QTreeWidget *list)
{
    if (!list)
        return false;
    addPageColumns(list, kThreeGroupColumns_VQ440_50);
    return layoutPage(list, page_catalogue_3x_MAX_MIN_OLD_VQ450(), true);
}

bool build_Harmonics_VQ440_50(QTreeWidget *list)
{
    if (!list)
        return false;
    addPageColumns(list, kThreeGroupColumns_VQ440_50);
    return layoutPage(list, page_catalogue_Harmonics_VQ440_50(), true, 1,
                      kHarmonicsFirstHalfRows);
}

bool build_Harmonics_VQ440_50_1(QTreeWidget *list)
{
    // There is no column set-up and no clear here, so this relies on the first half's columns and
    // its 80 rows; layoutPage itself rejects a null list.
    return layoutPage(list, page_catalogue_Harmonics_VQ440_50(), false,
                      kHarmonicsFirstHalfRows + 1);
}

bool build_long_energy_VQ450(QTreeWidget *list)
{
    if (!list)
        return false;
    addPageColumns(list, kLongEnergyColumns_VQ450);
    // Because nothing is cleared, rows 1 to 55 are rewritten in place and any items past row 55
    // keep their contents.
    return layoutPage(list, page_catalogue_long_energy_VQ450(), false);
}

bool build_Tariff_VQ440_50(QTreeWidget *list)
{
    if (!list)
        return false;
    addPageColumns(list, kTariffColumns_VQ440_50);
    return layoutPage(list, page_catalogue_Tariff_VQ440_50(), true);
}

// ---------------------------------------------------------------------------
// Type codes 40 to 240

namespace {

bool buildThreeGroupPage(QTreeWidget *list, const PageCatalogue &catalogue)
{
    if (!list)
        return false;
    addPageColumns(list, kThreeGroupColumns_40_240);
    return layoutPage(list, catalogue, true);
}

} // namespace

bool build_3x(QTreeWidget *list) { return buildThreeGroupPage(list, page_catalogue_3x_40_80()); }
bool build_3x_New_HN(QTreeWidget *list) { return buildThreeGroupPage(list, page_catalogue_3x_New_HN()); }
bool build_3x_1(QTreeWidget *list) { return buildThreeGroupPage(list, page_catalogue_3x_1()); }
bool build_3x_2(QTreeWidget *list) { return buildThreeGroupPage(list, page_catalogue_3x_2()); }
bool build_3x_VQ4XX(QTreeWidget *list) { return buildThreeGroupPage(list, page_catalogue_3x_VQ4XX()); }
bool build_Ind_Har(QTreeWidget *list) { return buildThreeGroupPage(list, page_catalogue_Ind_Har()); }

bool build_long_energy(QTreeWidget *list, QTreeWidget *maxMinOld)
{
    if (!list)
        return false;
    addPageColumns(list, kLongEnergyColumns_VQ4XX);
    // Only the items of maxMinOld are removed; its columns stay as they were.
    if (maxMinOld)
        maxMinOld->clear();
    return layoutPage(list, page_catalogue_long_energy(), true);
}
