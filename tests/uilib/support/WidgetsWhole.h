#pragma once

// A check of what a window's layouts give its widgets, for widget tests, the gallery and the
// window tests on a real X server (tests/xwindow links uilib_support).
//
//   widgetsNotWhole(window)   the visible widgets under it drawn over a sibling, cut by their
//                             parent or squeezed below their least size; empty when none is

#include <QString>

class QWidget;

// The visible widgets of the root's window under the root that do not show whole, each named with
// its geometry and the reason, joined; empty when every one does:
// - a widget a layout placed over a sibling it also placed (a grid's items that share a cell may
//   lie over each other; widgets placed by hand, such as overlays, may lie over others);
// - a widget reaching past its parent's edges (except the content of a scroll area's viewport and
//   decorations the pointer passes through, such as shadows);
// - a laid-out widget smaller than the least size its layout owes it (in width only where its
//   height depends on its width: that height is judged by what it holds, its texts by
//   textsNotWhole).
// Layouts pending on the root are run first.
QString widgetsNotWhole(QWidget* root);
