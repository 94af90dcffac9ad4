/*
 * Declares the palette interface that every library widget is styled from. Virtual accessors take
 * an integer kind or role and return sizes, colours, colour sets, arrows, animation timings and
 * icon names. Virtual style hooks take a widget of a given type with a kind and apply the look to
 * it. The non-virtual colour helpers are built on the virtual answers, so they follow a subclass's
 * overrides without being overridden themselves.
 */
#pragma once

#include "uilib/style/AnimationParams.h"
#include "uilib/style/ArrowSpec.h"
#include "uilib/style/ColorSet.h"

#include <QColor>
#include <QMargins>
#include <QObject>
#include <QSize>
#include <QString>

class CButtonDraw;
class CChadowLine;
class CIcon;
class CLinEdit;
class CPanel;
class CPanelDraw;
class CProgressBar;
class CSlider;
class CSpinBoxDraw;
class CTextEdit;
class CWindow;
class QAbstractScrollArea;
class QLabel;
class QScrollBar;
class QWidget;

// The look of every library widget. Each answer depends only on its argument and on other
// virtual answers, so a palette that overrides one answer changes every answer built on it.
class Cpalette : public QObject
{
public:
    // The parent owns the palette; CStyle and the free currentPalette pass themselves or the
    // application object.
    explicit Cpalette(QObject* parent);

    // CStyle::setCurrentStyle selects and stores palettes by this value.
    virtual QString name() const;
    virtual QString baseName() const;
    virtual QString description() const;
    // The fallback for every overlay and text-colour choice when no visible base colour is given.
    virtual bool isDark() const;
    virtual int metric(int id) const;
    virtual double opacity(int kind) const;
    virtual QSize defaultSize(int kind) const;
    virtual QMargins margins(int kind) const;
    // An unknown role returns an invalid QColor, not black.
    virtual QColor color(int role) const;
    virtual ColorSet colorSet(int kind) const;
    virtual ArrowSpec arrowStyle(int kind) const;
    virtual AnimationParams animationValue(int kind) const;
    virtual QString titleBarIcon(int kind) const;
    // Each hook receives the widget and a kind chosen by the caller.
    virtual void styleWindow(CWindow* window, int kind);
    virtual void stylePanel(CPanel* panel, int kind);
    virtual void styleText(QLabel* label, int kind);
    virtual void styleReserved(QWidget* widget, int kind);
    virtual void styleButton(CButtonDraw* button, int kind, const QString& icon);
    virtual void styleBox(CPanelDraw* box);
    virtual void styleLineEdit(CLinEdit* edit, int kind);
    virtual void styleTextEdit(CTextEdit* edit, int kind);
    virtual void styleSpinBox(CSpinBoxDraw* spin, int kind);
    virtual void styleSlider(CSlider* slider, int kind);
    virtual void styleProgressBar(CProgressBar* bar, int kind);
    virtual void styleScrollArea(QAbstractScrollArea* area, int kind);
    virtual void styleScrollBar(QScrollBar* bar, int kind);
    virtual void styleMenu(QWidget* menu, int kind);
    virtual QString menuStyleSheet(int kind) const;
    virtual void styleShadowLine(CChadowLine* line, int kind);
    virtual void styleAnimationIcon(CIcon* icon);

    // Not virtual: the result comes from isDark() and color() and changes only when those are
    // overridden.
    QColor textColor() const;
    QColor secondaryTextColor() const;
    // The base may be invalid; in that case the palette's isDark() decides the overlay.
    QColor hoverOverlayColor(const QColor& base) const;
    QColor pressedOverlayColor(const QColor& base) const;

private:
    // A base counts only when it is valid and has alpha above 0.
    bool isDarkBase(const QColor& base) const;
    // The text colour that reads on the background.
    QColor textOn(const QColor& background) const;
    // Returns a colour with alpha 255 by mixing a translucent one over role 9.
    QColor opaque(const QColor& color) const;
};
