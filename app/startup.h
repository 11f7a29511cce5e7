#pragma once
// The tool's start-up: the model dialog is on screen first, and the main
// window, with everything the dialog does not need, is built once the
// dialog has been painted. Its load then runs as it always does (it finds
// the dialog shown and loaded), before the operator's first press is taken.
#include <functional>

class QApplication;

// Runs the tool in app until it ends; returns the exit code. dialogPainted,
// when given, runs once the model dialog has been painted for the first
// time (benchmarks stop the clock there).
int runTool(QApplication &app, const std::function<void()> &dialogPainted = {});
