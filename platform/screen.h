#pragma once
#include <QSize>

// Size of the screen the main window fills.
QSize primaryScreenSize();
