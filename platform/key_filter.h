#pragma once
// What an input box's key filter sees of a key press: the character typed,
// or 8 for backspace. Navigation and editing keys (arrows, Home, Delete,
// Tab, Enter), keys without a character and shortcuts give no value and
// pass the filter untouched.
#include <QKeyEvent>
#include <optional>

inline std::optional<int> filteredKeyAscii(const QKeyEvent *key)
{
    if (key->key() == Qt::Key_Backspace)
        return 8;
    const QString text = key->text();
    switch (key->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return std::nullopt;
    default:
        break;
    }
    if (text.isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return std::nullopt;
    return text.at(0).unicode();
}
