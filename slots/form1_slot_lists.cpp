// The slot parameter list builders of the type codes whose slots offer a
// fixed list (40 to 240). The tab dispatcher runs them on each of its runs
// with the type code's list; they touch nothing but the entries of
// Combo2..Combo21.
#include "app/form1.h"
#include "slots/combo_fill.h"
#include "slots/slot_parameter_lists.h"

#include <QComboBox>
#include <QStringList>

using slot_lists::appendTo;
using slot_lists::emptyList;
using slot_lists::itemTexts;

// The texts are built once, on the first call. All 20 lists are emptied before any is filled. Each
// then receives the same entries, and appendTo keeps the choice at -1 that emptyList left.
void Form1::load_user_assignable_register()
{
    static const QStringList texts = itemTexts(slot_lists::user_assignable_list());
    for (int slot = 1; slot <= 20; ++slot)
        emptyList(slotParameterList(slot));
    for (int slot = 1; slot <= 20; ++slot)
        appendTo(slotParameterList(slot), texts);
}

void Form1::load_user_assignable_register_NewHN()
{
    static const QStringList texts = itemTexts(slot_lists::user_assignable_list_NewHN());
    for (int slot = 1; slot <= 20; ++slot)
        emptyList(slotParameterList(slot));
    for (int slot = 1; slot <= 20; ++slot)
        appendTo(slotParameterList(slot), texts);
}

void Form1::load_user_assignable_register_1()
{
    static const QStringList texts = itemTexts(slot_lists::user_assignable_list_1());
    for (int slot = 1; slot <= 20; ++slot)
        emptyList(slotParameterList(slot));
    for (int slot = 1; slot <= 20; ++slot)
        appendTo(slotParameterList(slot), texts);
}

namespace {
// Cached lists shared by each builder and its second-half partner, so one QStringList serves both
// halves.
const QStringList &list120Texts()
{
    static const QStringList texts = itemTexts(slot_lists::user_assignable_list_2());
    return texts;
}
const QStringList &list200Texts()
{
    static const QStringList texts = itemTexts(slot_lists::user_assignable_list_VQ4XX());
    return texts;
}
} // namespace

// Empties all 20 slots but fills only slots 1 to 10. Slots 11 to 20 stay empty until
// load_user_assignable_register_3 runs.
void Form1::load_user_assignable_register_2()
{
    for (int slot = 1; slot <= 20; ++slot)
        emptyList(slotParameterList(slot));
    for (int slot = 1; slot <= 10; ++slot)
        appendTo(slotParameterList(slot), list120Texts());
}

// Does not empty first. It relies on load_user_assignable_register_2 having left slots 11 to 20
// empty.
void Form1::load_user_assignable_register_3()
{
    for (int slot = 11; slot <= 20; ++slot)
        appendTo(slotParameterList(slot), list120Texts());
}

// Same split as the 120 builder: all slots are emptied and slots 1 to 10 are filled with the 200
// list.
void Form1::load_user_assignable_register_VQ4XX_1()
{
    for (int slot = 1; slot <= 20; ++slot)
        emptyList(slotParameterList(slot));
    for (int slot = 1; slot <= 10; ++slot)
        appendTo(slotParameterList(slot), list200Texts());
}

// Fills slots 11 to 20 without emptying them, after load_user_assignable_register_VQ4XX_1.
void Form1::load_user_assignable_register_VQ4XX_2()
{
    for (int slot = 11; slot <= 20; ++slot)
        appendTo(slotParameterList(slot), list200Texts());
}
