// Slot procedures of the main window that no handler, timer or other window
// runs: two builders of the 260/280 "Normal 3x parameter" list, the
// address-to-position maps of every family and the selection setter of one
// slot's parameter list.
#include "app/form1.h"
#include "slots/combo_fill.h"
#include "slots/combo_address_maps.h"
#include "slots/normal_3x_list_vq450.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStringList>

namespace {

const QStringList &normal3xTexts()
{
    static const QStringList texts = slot_lists::itemTexts(slot_lists::normal_3X_list_VQ450());
    return texts;
}

} // namespace

using slot_lists::appendTo;
using slot_lists::emptyList;

void Form1::load_Combo_normal_3X_VQ450(uint8_t u1)
{
    emptyList(slotParameterList(1));
    if (u1 == 1)
        appendTo(slotParameterList(1), normal3xTexts());
}

void Form1::load__VQ450_1()
{
    for (int slot = 13; slot <= 20; ++slot)
        appendTo(slotParameterList(slot), normal3xTexts());
}

namespace {

// A hit points the display cell at the register: row first, then column.
void pointDisplayAt(Form1State &st, const slot_lists::ComboAddress &hit)
{
    if (!hit.found)
        return;
    st.display_row = hit.row;
    st.display_column = hit.column;
}

} // namespace

uint8_t Form1::get_3x_combo_address(uint8_t u1)
{
    const auto hit = slot_lists::get_3x_combo_address(u1);
    pointDisplayAt(st, hit);
    return static_cast<uint8_t>(hit.position);
}

uint8_t Form1::get_3x_combo_address_NewHN(uint8_t u1)
{
    const auto hit = slot_lists::get_3x_combo_address_NewHN(u1);
    pointDisplayAt(st, hit);
    return static_cast<uint8_t>(hit.position);
}

int16_t Form1::get_3x_combo_address_1(int16_t u1)
{
    const auto hit = slot_lists::get_3x_combo_address_1(u1);
    pointDisplayAt(st, hit);
    return hit.position;
}

int16_t Form1::get_3x_combo_address_2(int16_t u1)
{
    const auto hit = slot_lists::get_3x_combo_address_2(u1);
    pointDisplayAt(st, hit);
    return hit.position;
}

int16_t Form1::get_3x_combo_address_VQXX(int16_t u1)
{
    const auto hit = slot_lists::get_3x_combo_address_VQXX(u1);
    pointDisplayAt(st, hit);
    return hit.position;
}

int16_t Form1::get_3x_combo_address_VQ450(int16_t u1)
{
    const auto hit = slot_lists::get_3x_combo_address_VQ450(u1);
    pointDisplayAt(st, hit);
    return hit.position;
}

// The slot lists have no handler for a changed selection; the selection is
// made with the list's signals held so that it sets off nothing else.
uint8_t Form1::combo_assignement(uint8_t x1)
{
    if (x1 >= 20)
        return 0;
    QComboBox *list = slotParameterList(x1 + 1);
    if (!list || st.combo_value >= list->count())
        return 0; // no entry at that position: the list stays as it is
    const QSignalBlocker block(list);
    list->setCurrentIndex(st.combo_value);
    return 0;
}
