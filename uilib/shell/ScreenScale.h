#pragma once

#include <QtGlobal>

class QSize;

// Where the scale Qt takes from a screen's dots per inch would make a window of leastSize (in the
// interface's pixels) larger than the screen's available area, lowers that screen's scale to the
// largest at which it fits, unless that is below leastScale; screens added later get the same.
// Only with high-DPI scaling on (Qt::AA_EnableHighDpiScaling), after the application object is
// made and before any window.
void fitScreenScale(const QSize& leastSize, qreal leastScale);
