/*
 * Keeps a sibling widget beneath its target inside the target's parent. An event filter on the
 * target calls follow on each move, resize, show, hide, restacking or reparenting. follow copies
 * the target's parent and geometry, restacks right under it, and shows the backdrop only while
 * shouldShow holds. The backdrop paints solid black, and its effect draws no widget, so only a
 * shadow of the target's shape appears.
 */
#include "uilib/style/CShadowBackdrop.h"

#include "uilib/style/CShadowEffect.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

CShadowBackdrop::CShadowBackdrop(QWidget* target)
    : QWidget(target->parentWidget())
    , m_target(target)
    , m_shadow(new CShadowEffect(this))
{
    m_shadow->setDrawsWidget(false);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Painted in full, so the shadow comes from the shared cache as the target's did.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    target->installEventFilter(this);
    follow();
}

CShadowBackdrop::~CShadowBackdrop() = default;

CShadowEffect* CShadowBackdrop::lendShadow() const
{
    if (!m_target)
        return nullptr;
    auto* effect = new CShadowEffect(m_target);
    effect->setOffset(m_shadow->offset());
    effect->setBlurRadius(m_shadow->blurRadius());
    effect->setPadding(m_shadow->padding());
    effect->setColor(m_shadow->color());
    return effect;
}

bool CShadowBackdrop::shouldShow() const
{
    QWidget* parent = parentWidget();
    // A target with a graphics effect of its own, such as one from lendShadow, draws its own
    // shadow, so the backdrop hides.
    return m_target && parent && !m_target->isWindow() && m_target->parentWidget() == parent
           && m_target->isVisibleTo(parent) && !m_target->graphicsEffect();
}

void CShadowBackdrop::follow()
{
    if (m_target && m_target->parentWidget() != parentWidget())
        setParent(m_target->parentWidget());
    if (!shouldShow()) {
        hide();
        return;
    }
    setGeometry(m_target->geometry());
    const QObjectList& siblings = parentWidget()->children();
    // Later children are drawn on top, so being the child right before the target already means
    // lying directly under it; restacking is skipped then.
    if (siblings.indexOf(this) + 1 != siblings.indexOf(m_target))
        stackUnder(m_target);
    show();
}

bool CShadowBackdrop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_target)
        return false;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::ZOrderChange:
    case QEvent::ParentChange:
        follow();
        break;
    default:
        break;
    }
    return false;
}

// The shadow's shape: never shown, the effect draws the shadow alone.
void CShadowBackdrop::paintEvent(QPaintEvent* event)
{
    QPainter(this).fillRect(event->rect(), Qt::black);
}
