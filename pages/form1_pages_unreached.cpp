// Page builders of the main window that no tab, handler or other window
// runs: a second builder of the 3x page of type codes 200/220/240 and the
// builders of the later rows of the all-in-one 3x page of type codes
// 260/280 (all_in_one_page.h). They lay out labels and names only; a list
// without the rows before a builder's first row is reported and left as it
// was.
#include "app/form1.h"
#include "pages/all_in_one_page.h"
#include "pages/page_layout.h"

#include <QTreeWidget>

bool Form1::load_3x_VQ440_50_1()
{
    if (!pageBuilt(build_3x_VQ4XX(ListView1), "3x"))
        return false;
    st.poll_enabled = false;
    return true;
}

namespace {

bool allInOneRowsBuilt(Form1 &form, const PageRows &rows)
{
    QTreeWidget *list = form.ListView1;
    if (layoutPageRows(list, rows))
        return true;
    const int first = rows.empty() ? 0 : rows.front().row;
    const int last = rows.empty() ? 0 : rows.back().row;
    form.messages().show(QStringLiteral("Read Only (3x) Register"),
                         QStringLiteral("Rows %1 to %2 of the all-in-one 3x page need the %3 rows "
                                        "before them; the list holds %4.")
                             .arg(first)
                             .arg(last)
                             .arg(first - 1)
                             .arg(list ? list->topLevelItemCount() : 0));
    return false;
}

} // namespace

bool Form1::load_3x_VQ440_50_2() { return allInOneRowsBuilt(*this, all_in_one_rows_91_180(st.meter_connected)); }
bool Form1::load_3x_VQ440_50_3() { return allInOneRowsBuilt(*this, all_in_one_rows_181_240()); }
bool Form1::load_3x_VQ440_50_4() { return allInOneRowsBuilt(*this, all_in_one_rows_241_387()); }
bool Form1::load_3x_VQ440_1() { return allInOneRowsBuilt(*this, all_in_one_b_rows_150_250()); }
bool Form1::load_3x_VQ440_2() { return allInOneRowsBuilt(*this, all_in_one_b_rows_251_387()); }
