#pragma once
// Filling the slot parameter lists from a fixed item list, without raising
// their handlers.
#include "slots/slot_parameter_lists.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStringList>

namespace slot_lists {

inline QStringList itemTexts(ItemList list)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(list.size()));
    for (const char *item : list)
        texts.append(QString::fromLatin1(item));
    return texts;
}

// Removes every entry; nothing is chosen afterwards and the shown text goes
// with the entries.
inline void emptyList(QComboBox *list)
{
    const QSignalBlocker block(list);
    list->clear();
    list->setCurrentIndex(-1);
    list->clearEditText();
}

// Appends after the last entry, keeping the chosen entry and the shown text
// (a combo box would otherwise choose the first entry it receives while
// empty).
inline void appendTo(QComboBox *list, const QStringList &texts)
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

} // namespace slot_lists
