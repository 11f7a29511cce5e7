// The slot parameter list builders of the type codes whose slots offer a
// fixed list (40 to 240). The tab dispatcher runs them on each of its runs
// with the type code's list; they touch nothing but the entries of
// Combo2..Combo21.
#include "app/form1.h"
#include "slots/slot_parameter_lists.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStringList>

namespace {

QStringList itemTexts(slot_lists::ItemList list)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(list.size()));
    for (const char *item : list)
        texts.append(QString::fromLatin1(item));
    return texts;
}

// Removes every entry; nothing is chosen afterwards and the shown text is
// emptied with the entries.
void emptyList(QComboBox *list)
{
    const QSignalBlocker block(list);
    list->clear();
    list->setCurrentIndex(-1);
    list->clearEditText();
}

// Appends the texts after the last entry. Appending changes neither the chosen
// entry nor the shown text (a combo box would otherwise choose the first
// entry it receives while empty).
void appendTo(QComboBox *list, const QStringList &texts)
{
    const QSignalBlocker block(list);
    const int chosen = list->currentIndex();
    const QString shown = list->currentText();
    list->addItems(texts);
    if (list->currentIndex() != chosen)
        list->setCurrentIndex(chosen);
    if (list->currentText() != shown)
        list->setEditText(shown);
}

} // namespace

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

void Form1::load_user_assignable_register_2()
{
    for (int slot = 1; slot <= 20; ++slot)
        emptyList(slotParameterList(slot));
    for (int slot = 1; slot <= 10; ++slot)
        appendTo(slotParameterList(slot), list120Texts());
}

void Form1::load_user_assignable_register_3()
{
    for (int slot = 11; slot <= 20; ++slot)
        appendTo(slotParameterList(slot), list120Texts());
}

void Form1::load_user_assignable_register_VQ4XX_1()
{
    for (int slot = 1; slot <= 20; ++slot)
        emptyList(slotParameterList(slot));
    for (int slot = 1; slot <= 10; ++slot)
        appendTo(slotParameterList(slot), list200Texts());
}

void Form1::load_user_assignable_register_VQ4XX_2()
{
    for (int slot = 11; slot <= 20; ++slot)
        appendTo(slotParameterList(slot), list200Texts());
}
