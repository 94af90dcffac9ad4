/*
 * Sets up the application's look and switches it between registered palettes. The constructor
 * wraps the current Qt style, turns off combo and tooltip slide animations, and turns off scroller
 * overshoot. setCurrentStyle makes a registered palette current, stores its name, resets the
 * application font from it and calls applyStyle on every registered drawable. The free
 * currentPalette gives code without a CStyle a palette in every case.
 */
#include "uilib/style/CStyle.h"

#include "uilib/shell/CApplicaiton.h"
#include "uilib/shell/CSettingsStorage.h"
#include "uilib/shell/CSystemTools.h"
#include "uilib/style/CDrawable.h"
#include "uilib/style/CProxyStyle.h"
#include "uilib/style/Cpalette.h"
#include "uilib/style/LibUtils.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QScroller>
#include <QScrollerProperties>

// Palettes and drawables are held as raw pointers and are not owned here; callers must unregister
// a drawable before deleting it.
struct CStyle::Private
{
    QList<Cpalette*> palettes;
    // QPointer goes null when the current palette is deleted, so currentPalette builds a new
    // default one instead of returning a dangling pointer.
    QPointer<Cpalette> current;
    QList<CDrawable*> drawables;
};

CStyle::CStyle(QObject* parent)
    : QObject(parent), d(new Private)
{
    // Wraps whatever style is current at construction, so a style set later with
    // QApplication::setStyle replaces the proxy.
    QApplication::setStyle(new CProxyStyle(QApplication::style()));
    QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
    QApplication::setEffectEnabled(Qt::UI_FadeTooltip, true);

    // Registered under its full name so the overshoot value can be stored in the QVariant scroll
    // metrics.
    qRegisterMetaType<QScrollerProperties::OvershootPolicy>("QScrollerProperties::OvershootPolicy");
    QScrollerProperties properties;
    const QVariant off = QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff);
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy, off);
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy, off);
    QScrollerProperties::setDefaultScrollerProperties(properties);
}

CStyle::~CStyle() = default;

Cpalette* CStyle::currentPalette()
{
    // Lazily creates a default palette owned by this object; it is not added to the registered
    // list, so setCurrentStyle cannot find it by name.
    if (!d->current)
        d->current = new Cpalette(this);
    return d->current;
}

void CStyle::registerPalette(Cpalette* palette)
{
    // Duplicates are not rejected; setCurrentStyle takes the first palette whose name matches.
    d->palettes.append(palette);
}

void CStyle::registerDrawable(CDrawable* drawable)
{
    d->drawables.append(drawable);
}

void CStyle::unregisterDrawable(CDrawable* drawable)
{
    d->drawables.removeOne(drawable);
}

bool CStyle::setCurrentStyle(const QString& name)
{
    Cpalette* palette = nullptr;
    for (Cpalette* candidate : qAsConst(d->palettes)) {
        if (candidate->name() == name) {
            palette = candidate;
            break;
        }
    }
    if (!palette)
        return false;
    // Reselecting the current palette returns true without saving the name, resetting the font or
    // restyling.
    if (palette == d->current)
        return true;

    // The name is saved only under a CApplicaiton that has a settings store; otherwise the switch
    // still happens.
    auto* app = dynamic_cast<CApplicaiton*>(QCoreApplication::instance());
    if (CSettingsStorage* settings = app ? app->settings() : nullptr)
        settings->setLastStyleId(name);
    d->current = palette;
    // Font is rebuilt from palette metric 35, which is 14 in the default palette.
    QApplication::setFont(makeFont(palette->metric(35), QFont::Normal, QStringLiteral("Tahoma")));

    // A drawable that ends while others restyle leaves the live list and is skipped.
    const QList<CDrawable*> drawables = d->drawables;
    // Drawables registered during this loop are not in the copy and are not restyled in this pass.
    for (CDrawable* drawable : drawables) {
        if (d->drawables.contains(drawable))
            drawable->applyStyle();
    }
    return true;
}

Cpalette* currentPalette()
{
    CSystemTools* tools = CSystemTools::instance();
    if (CStyle* style = tools ? tools->style() : nullptr)
        return style->currentPalette();
    // A static fallback owned by the application object; it is rebuilt if deleted and is never
    // registered with a CStyle.
    static QPointer<Cpalette> fallback;
    if (!fallback)
        fallback = new Cpalette(QCoreApplication::instance());
    return fallback;
}
