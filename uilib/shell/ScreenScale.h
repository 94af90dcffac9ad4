#pragma once

class QSize;

// Where the scale Qt takes from a screen's dots per inch (times QT_SCALE_FACTOR) would make a
// window of leastSize (in the interface's pixels) larger than the screen's available area, lowers
// that screen's scale to the largest at which it fits, never below 1: Qt's widgets do not paint
// at a device pixel ratio below 1, so a screen that cannot hold the window at 1 gets 1, and so
// does one whose scale is below 1. Screens added later get the same. Only with high-DPI scaling
// on (Qt::AA_EnableHighDpiScaling), after the application object is made and before any window.
void fitScreenScale(const QSize& leastSize);
