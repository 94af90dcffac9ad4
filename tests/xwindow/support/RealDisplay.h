#pragma once

#include <QPoint>
#include <QImage>
#include <QRect>
#include <QVector>

class QWidget;
class QWindow;

// The window's rectangle as the X server has it, in root coordinates (where a window manager
// moves its frame without telling the window yet).
QRect serverGeometry(QWindow* window);
// The window that the window's WM_TRANSIENT_FOR names on the X server; 0 without one.
unsigned long transientFor(QWindow* window);
// The managed windows as the window manager stacks them, bottom to top.
QVector<unsigned long> managerStacking();

// Pointer input made by the X server itself (XTest), so grabs, window managers and Qt's replay of
// presses act as they do for a user.

// Moves the pointer and waits until Qt's cursor is there.
void fakePointer(const QPoint& global);
// Presses or releases the left button and waits until Qt has seen it.
void fakeButton(bool press);
void fakeClick(const QPoint& global);
// The events alone, for a pointer that a window manager holds.
void sendFakeMotion(const QPoint& global);
void sendFakeButton(bool press);
// Presses and releases the key of the keysym on the X server's keyboard.
void fakeKey(unsigned long keysym);
// What the X server shows in the rectangle of the root window.
QImage screenImage(const QRect& global);
// Share of the widget's pixels that the X server shows as the widget draws them (QWidget::grab),
// over the device pixels both have; 0 where their sizes differ by more than a pixel.
double shareOnScreen(QWidget* widget);
