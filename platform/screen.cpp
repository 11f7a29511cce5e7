/*
 * Gives the primary screen's size, or 1024x768 when there is none.
 */
#include "platform/screen.h"

#include <QGuiApplication>
#include <QScreen>

QSize primaryScreenSize()
{
    if (QScreen *s = QGuiApplication::primaryScreen())
        return s->size();
    return {1024, 768};
}
