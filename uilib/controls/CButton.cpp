/*
 * A clickable, optionally checkable button that handles mouse events in event() itself instead of
 * through the usual mouse handlers. A press arms it only when the left button alone is down. While
 * armed, moves track whether the pointer is still inside, and the release emits clicked or flips
 * the checked state from the event loop. Every state change goes through updateAnimationState,
 * which turns enabled, blocked, hover, press, focus and checked state into the CAnimationWidget
 * that drawButton paints from. Checked state can belong to a CButtonGroup, which is told about
 * toggles. FocusProxyFilter refreshes the animation when the focus proxy gains or loses focus.
 */
#include "uilib/controls/CButton.h"

#include "uilib/controls/ButtonContent.h"

#include "uilib/controls/CButtonGroup.h"
#include "uilib/style/CAnimationWidget.h"
#include "uilib/style/CPainterScope.h"
#include "uilib/style/CStyle.h"
#include "uilib/style/Cpalette.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>

struct CButton::Private
{
    // Size hints are computed lazily inside const getters, with QSize(-1, -1) meaning not yet
    // computed. geometryChanged resets them.
    mutable SizeHintCache sizes;
    bool checkable = false;
    bool exclusive = false;
    bool clickableWhenCheckable = false;
    bool checked = false;
    // armed means the current press started on this button with the left button alone. down is the
    // pressed look, which can drop while armed when the pointer leaves.
    bool armed = false;
    bool down = false;
    bool hovered = false;
    bool stayPressedOutside = false;
    bool transparentForMouse = false;
    bool blocked = false;
    int focusMode = 0;
    CAnimationWidget* animation = nullptr;
    QPointer<CButtonGroup> group;
    QPointer<FocusProxyFilter> focusFilter;
};

CButton::CButton(int styleKind, const QString& iconName, QWidget* parent, bool deferStyle)
    : CWidgetBase(parent)
    , CButtonDraw(this)
    , CDrawable(styleKind)
    , d(new Private)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setUpButtonContent(*this, this, iconName);
    d->animation = new CAnimationWidget(0, this);
    d->animation->setWidget(this);
    if (!deferStyle)
        applyStyle();
}

CButton::CButton(int styleKind, QWidget* parent, bool deferStyle)
    : CButton(styleKind, QString(), parent, deferStyle)
{
}

// Defaults to style kind 10 with no icon.
CButton::CButton(QWidget* parent)
    : CButton(10, QString(), parent, false)
{
}

CButton::~CButton() = default;

void CButton::setCheckable(bool checkable)
{
    if (d->checkable == checkable)
        return;
    d->checkable = checkable;
    // Turning checkable off also clears the checked flag, so it cannot come back checked.
    if (!checkable)
        d->checked = false;
    updateAnimationState();
    update();
}

bool CButton::isCheckable() const { return d->checkable; }
void CButton::setExclusive(bool exclusive) { d->exclusive = exclusive; }
bool CButton::isExclusive() const { return d->exclusive; }
void CButton::setClickableWhenChecked(bool clickable) { d->clickableWhenCheckable = clickable; }
bool CButton::isClickableWhenChecked() const { return d->clickableWhenCheckable; }
void CButton::setTransparentForMouse(bool transparent) { d->transparentForMouse = transparent; }
void CButton::setStayPressedOutside(bool stay) { d->stayPressedOutside = stay; }
bool CButton::isChecked() const { return d->checkable && d->checked; }
bool CButton::isDown() const { return d->down; }
bool CButton::isHovered() const { return d->hovered; }
int CButton::focusMode() const { return d->focusMode; }
void CButton::setButtonGroup(CButtonGroup* group) { d->group = group; }
CButtonGroup* CButton::buttonGroup() const { return d->group; }
CAnimationWidget* CButton::animation() const { return d->animation; }

// Stores and repaints only: nothing is emitted and the group is not told.
void CButton::storeChecked(bool checked)
{
    d->checked = checked;
    updateAnimationState();
    update();
}

void CButton::setChecked(bool checked)
{
    if (!d->checkable || d->checked == checked)
        return;
    storeChecked(checked);
    // The group is notified with silent set, so no toggled signal is emitted on this path.
    if (d->group)
        d->group->onButtonToggled(this, checked, true);
}

void CButton::setCheckedAndEmit(bool checked)
{
    if (!d->checkable || d->checked == checked)
        return;
    storeChecked(checked);
    // Whether signals are blocked is captured now, so blocking them after this call does not
    // silence the queued toggled signal.
    const bool blocked = signalsBlocked();
    QTimer::singleShot(0, this, [this, checked, blocked] {
        // A slot on toggled may delete the button; the QPointer keeps the group call from touching
        // a destroyed button.
        QPointer<CButton> self(this);
        if (!blocked)
            emit toggled(checked);
        if (self && d->group)
            d->group->onButtonToggled(this, checked, blocked);
    });
}

void CButton::setFocusMode(int mode)
{
    if (d->focusMode == mode)
        return;
    d->focusMode = mode;
    updateAnimationState();
    // The old filter is dropped, and a new one is installed on the focus proxy that is current at
    // this moment.
    delete d->focusFilter;
    if (QWidget* proxy = focusProxy()) {
        d->focusFilter = new FocusProxyFilter(proxy, this);
        proxy->installEventFilter(d->focusFilter);
    }
}

void CButton::updateAnimationState()
{
    // Changes animate only while the button is visible, so a hidden button jumps straight to its
    // state.
    const bool animated = isVisible();
    CAnimationWidget* animation = d->animation;
    if (!animation)
        return;
    animation->setDisabled(!isEnabled(), animated);
    animation->setChecked(isChecked(), animated);
    bool hover = false;
    bool press = false;
    // Checks run in priority order. Disabled or blocked shows neither hover nor press. A down
    // button that stays pressed outside shows both. With the pointer away, focus mode 1 shows
    // focus as hover. Otherwise the button shows hover, and press while down.
    if (!isEnabled() || d->blocked) {
    } else if (d->stayPressedOutside && d->down) {
        hover = press = true;
    } else if (!d->hovered) {
        hover = d->focusMode == 1 && hasFocus();
    } else {
        hover = true;
        press = d->down;
    }
    animation->setHovered(hover, animated);
    animation->setPressed(press, animated);
}

void CButton::applyStyle()
{
    if (hasStyle())
        currentPalette()->styleButton(this, styleKind(), buttonIconPath(*this));
}

QSize CButton::sizeHint() const
{
    // Cached until geometryChanged resets the cache.
    if (d->sizes.hint == QSize(-1, -1))
        d->sizes.hint = CButtonDraw::sizeHint();
    return d->sizes.hint;
}

QSize CButton::minimumSizeHint() const
{
    if (d->sizes.minimum == QSize(-1, -1))
        d->sizes.minimum = CButtonDraw::minimumSizeHint();
    return d->sizes.minimum;
}

int CButton::heightForWidth(int width) const
{
    return CButtonDraw::hasHeightForWidth() ? CButtonDraw::heightForWidth(width) : QWidget::heightForWidth(width);
}

bool CButton::hasHeightForWidth() const
{
    return CButtonDraw::hasHeightForWidth() || QWidget::hasHeightForWidth();
}

void CButton::geometryChanged()
{
    d->sizes.reset();
    updateGeometry();
}

void CButton::setHoveredFlag(bool hovered)
{
    if (d->hovered == hovered)
        return;
    d->hovered = hovered;
    updateAnimationState();
    // The hovered and leaved signals fire only on a real change, because equal values return early
    // above.
    if (hovered)
        emit this->hovered();
    else
        emit leaved();
}

void CButton::setDown(bool down)
{
    if (d->down == down)
        return;
    d->down = down;
    updateAnimationState();
}

bool CButton::handlePress(QMouseEvent* event)
{
    if (!isEnabled()) {
        d->armed = false;
        // A disabled button swallows double-clicks but lets a plain press propagate to the parent.
        if (event->type() == QEvent::MouseButtonDblClick) {
            event->accept();
            return true;
        }
        event->ignore();
        return CWidgetBase::event(event);
    }
    // Example: an exclusive, checked button that is not clickable when checked does not arm, so a
    // press on it shows no pressed look and its release does nothing.
    const bool lockedChecked = isChecked() && d->exclusive && !d->clickableWhenCheckable;
    d->armed = !lockedChecked && event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton;
    setDown(d->armed);
    event->accept();
    return true;
}

bool CButton::handleRelease(QMouseEvent* event)
{
    d->down = false;
    // A click counts only if the press armed the button and the pointer is still over it. Signals
    // are queued through zero-delay timers, so they arrive after this event returns.
    if (d->armed && d->hovered) {
        if (!d->checkable) {
            QTimer::singleShot(0, this, &CButton::clicked);
        } else {
            // An exclusive, checked button never unchecks itself.
            if (!(d->checked && d->exclusive))
                setCheckedAndEmit(!d->checked);
            if (d->clickableWhenCheckable)
                QTimer::singleShot(0, this, &CButton::clicked);
        }
    }
    d->armed = false;
    updateAnimationState();
    event->accept();
    return true;
}

bool CButton::handleMove(QMouseEvent* event)
{
    // If a button stays pressed outside, the pointer's position is not tracked, so it remains down
    // until release.
    if (!isEnabled() || !d->armed || d->stayPressedOutside)
        return CWidgetBase::event(event);
    setHoveredFlag(QWidget::rect().contains(event->pos()));
    // Dragging out un-presses the button and dragging back re-presses it. The release only clicks
    // if the pointer is back inside.
    if (d->down != d->hovered)
        setDown(d->hovered);
    event->accept();
    return true;
}

void CButton::handleBlocked()
{
    if (d->blocked)
        return;
    d->blocked = true;
    // A modal dialog opened during a press would leave the button stuck down, so a release at the
    // cursor is sent through event() to clear down and armed.
    if (d->down) {
        const QPoint global = QCursor::pos();
        QMouseEvent release(QEvent::MouseButtonRelease, mapFromGlobal(global), global, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(this, &release);
    }
}

bool CButton::showElidedToolTip(QEvent* event)
{
    // Shows the full text only when it is elided and no explicit tooltip is set.
    if (!isTextElided() || !toolTip().isEmpty())
        return false;
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
    event->accept();
    return true;
}

bool CButton::event(QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
                       || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove;
    // Ignored mouse events propagate to the parent, so the button lets clicks pass through it.
    if (mouse && d->transparentForMouse) {
        event->ignore();
        return CWidgetBase::event(event);
    }
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return handlePress(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        return handleRelease(static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
        return handleMove(static_cast<QMouseEvent*>(event));
    case QEvent::ApplicationFontChange:
    case QEvent::FontChange:
        invalidateTextLayout();
        break;
    case QEvent::WindowBlocked:
        handleBlocked();
        updateAnimationState();
        break;
    case QEvent::WindowUnblocked:
        if (d->blocked) {
            d->blocked = false;
            updateAnimationState();
        }
        break;
    case QEvent::ToolTip:
        if (showElidedToolTip(event))
            return true;
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::EnabledChange:
        updateAnimationState();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // The button can move under a stationary pointer, so hover is recomputed from underMouse.
        setHoveredFlag(underMouse());
        break;
    case QEvent::Hide:
        setHoveredFlag(false);
        break;
    default:
        break;
    }
    return CWidgetBase::event(event);
}

void CButton::mousePressEvent(QMouseEvent* event)
{
    if (d->transparentForMouse)
        event->ignore();
    else
        event->accept();
}

void CButton::mouseMoveEvent(QMouseEvent* event)
{
    if (d->down)
        event->accept();
}

void CButton::enterEvent(QEvent* event)
{
    CWidgetBase::enterEvent(event);
    // A drag that started elsewhere, with a button held, does not light this button. It lights
    // only if this button is armed or no button is down.
    setHoveredFlag(d->armed || QGuiApplication::mouseButtons() == Qt::NoButton);
}

void CButton::leaveEvent(QEvent* event)
{
    CWidgetBase::leaveEvent(event);
    setHoveredFlag(underMouse());
}

void CButton::paintEvent(QPaintEvent*)
{
    CPainterScope scope(this);
    drawButton(scope);
}

void CButton::resizeEvent(QResizeEvent* event)
{
    // The panel drawer is given the new size before the base handler runs.
    CPanelDraw::resize(size());
    CWidgetBase::resizeEvent(event);
}

void CButton::drawButton(CPainterScope& scope)
{
    QPainter* painter = scope.painter();
    painter->save();
    // The panel's opacity applies to both the panel and the content. save and restore keep the
    // painter's state from leaking out.
    painter->setOpacity(CPanelDraw::opacity());
    CPanelDraw::paint(scope, *d->animation);
    CButtonDraw::paint(scope, *d->animation);
    painter->restore();
}

FocusProxyFilter::FocusProxyFilter(QWidget* proxy, CButton* button)
    : QObject(proxy)
    , m_proxy(proxy)
    , m_button(button)
{
}

// Refreshes the button's focus look when its proxy gains or loses focus. The event is never
// consumed.
bool FocusProxyFilter::eventFilter(QObject* watched, QEvent* event)
{
    const bool focus = event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut;
    if (focus && watched == m_proxy && m_button)
        m_button->updateAnimationState();
    return QObject::eventFilter(watched, event);
}
