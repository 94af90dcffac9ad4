#include "uilib/style/CAnimationShow2.h"

#include "uilib/style/COpacityEffect.h"
#include "uilib/style/CShadowBackdrop.h"
#include "uilib/style/CShadowEffect.h"

#include <QEvent>
#include <QWidget>

#include <cmath>

namespace {

AnimationParams defaultParams()
{
    return AnimationParams{QEasingCurve::OutCubic, 250, QEasingCurve::InCubic, 250, 0.0, 1.0};
}

COpacityEffect* opacityEffect(const QWidget* widget)
{
    return dynamic_cast<COpacityEffect*>(widget->graphicsEffect());
}

bool isVisibleToParent(const QWidget* widget)
{
    return widget->isVisibleTo(widget->parentWidget());
}

COpacityEffect* plainEffect(QWidget* widget)
{
    return new COpacityEffect(widget);
}

// The widget's opacity effect, installed by make(widget) when it has no effect at all: opaque
// when the widget shows, transparent when it is hidden. Null when it carries another effect.
template <class Make>
COpacityEffect* ensureOpacityEffect(QWidget* widget, Make make)
{
    if (COpacityEffect* effect = opacityEffect(widget))
        return effect;
    if (widget->graphicsEffect())
        return nullptr;
    COpacityEffect* effect = make(widget);
    if (effect)
        effect->setOpacity(isVisibleToParent(widget) ? 1.0 : 0.0);
    return effect;
}

double currentOpacity(QWidget* widget)
{
    if (!widget)
        return 1.0;
    double opacity = 1.0;
    if (widget->isWindow())
        opacity = widget->windowOpacity();
    else if (COpacityEffect* effect = ensureOpacityEffect(widget, plainEffect))
        opacity = effect->opacity();
    return opacity < 0.0 || opacity > 1.0 ? 1.0 : opacity;
}

} // namespace

CAnimationShow2::VisibilityAnimator::VisibilityAnimator(QWidget* widget)
    : CAnimationProgress(widget, defaultParams()), m_widget(widget)
{
    widget->installEventFilter(this);
    // A hidden widget starts hidden whatever its opacity, so that its animated show runs.
    const double opacity = currentOpacity(widget);
    if (isVisibleToParent(widget) && qFuzzyCompare(opacity, 1.0))
        jumpToEnd();
}

CAnimationShow2::VisibilityAnimator::~VisibilityAnimator() = default;

bool CAnimationShow2::VisibilityAnimator::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_widget)
        return false;
    if (event->type() == QEvent::HideToParent) {
        resetToStart();
    } else if (event->type() == QEvent::ShowToParent && !isRunning()) {
        // Shown directly while no show runs: shown in full, never left transparent.
        jumpToEnd();
        setProgress(1.0);
    }
    return false;
}

CAnimationShow2::CAnimationShow2(QWidget* widget)
    : m_widget(widget)
{
}

CAnimationShow2::~CAnimationShow2()
{
    delete m_backdrop.data();
    delete m_animator.data();
}

void CAnimationShow2::animationFinished()
{
}

void CAnimationShow2::ensureAnimator()
{
    if (m_animator || !m_widget)
        return;
    auto* animator = new VisibilityAnimator(m_widget);
    QObject::connect(animator, &CAnimationProgress::progressChanged, animator,
                     [this](double progress) { onProgress(progress); });
    m_animator = animator;
    QObject::connect(animator, &CAnimationProgress::started, animator, [this] {
        // A widget with a backdrop shows and hides with its shadow effect from the first frame.
        COpacityEffect* effect = m_backdrop ? ensureEffect() : m_widget ? opacityEffect(m_widget) : nullptr;
        if (effect)
            effect->startCaching();
    });
    QObject::connect(animator, &CAnimationProgress::finished, animator, [this](CAnimateionProp::Pos position) {
        if (COpacityEffect* effect = m_widget ? opacityEffect(m_widget) : nullptr)
            effect->stopCaching();
        if (position == CAnimateionProp::End) {
            settle();
            animationFinished();
        }
    });
}

COpacityEffect* CAnimationShow2::ensureEffect()
{
    if (!m_widget)
        return nullptr;
    if (!m_backdrop)
        return ensureOpacityEffect(m_widget.data(), plainEffect);
    COpacityEffect* effect = ensureOpacityEffect(m_widget.data(), [this](QWidget*) {
        CShadowEffect* lent = m_backdrop->lendShadow();
        if (lent)
            lent->setSlide(m_slideEdge, m_slideDistance);
        return lent;
    });
    m_backdrop->follow();
    return effect;
}

void CAnimationShow2::applyOpacity(double opacity)
{
    if (m_widget->isWindow()) {
        m_widget->setWindowOpacity(opacity);
        return;
    }
    // A resting widget with a backdrop gives its effect up instead.
    if (m_backdrop && isResting())
        return;
    if (COpacityEffect* effect = ensureEffect())
        effect->setOpacity(opacity);
}

bool CAnimationShow2::isResting() const
{
    return m_animator && !m_animator->isRunning() && qFuzzyCompare(m_animator->progress(), 1.0);
}

void CAnimationShow2::settle()
{
    if (!m_backdrop || !m_widget || !isResting())
        return;
    if (opacityEffect(m_widget))
        m_widget->setGraphicsEffect(nullptr);
    m_backdrop->follow();
}

CShadowBackdrop* CAnimationShow2::restingShadow()
{
    ensureAnimator();
    if (m_backdrop || !m_widget)
        return m_backdrop;
    m_backdrop = new CShadowBackdrop(m_widget);
    // The effect the widget had is lent by the backdrop from now on.
    if (opacityEffect(m_widget))
        m_widget->setGraphicsEffect(nullptr);
    settle();
    return m_backdrop;
}

void CAnimationShow2::onProgress(double progress)
{
    QWidget* widget = m_widget;
    if (!widget)
        return;
    progress = std::isnan(progress) ? 0.0 : qBound(0.0, progress, 1.0);
    applyOpacity(progress);
    if (std::abs(progress) <= 1e-12) {
        // A show turned round from a nearly finished hide starts from 0: it must not hide the
        // widget, whose hide would reset the show it is starting.
        const bool showing = m_animator && m_animator->position() == CAnimateionProp::End;
        widget->setVisible(showing);
    } else if (!isVisibleToParent(widget)) {
        widget->setVisible(true);
    }
    settle();
}

void CAnimationShow2::setVisibleAnimated(bool visible, bool animated)
{
    if (animated)
        ensureAnimator();
    if (!m_animator) {
        if (m_widget)
            m_widget->setVisible(visible);
        return;
    }
    m_animator->setState(visible, animated);
    if (animated && visible && m_widget && !isVisibleToParent(m_widget))
        m_animator->setProgress(0.001);
}

void CAnimationShow2::setAnimationParams(const AnimationParams& params)
{
    ensureAnimator();
    if (m_animator)
        m_animator->setAnimationParams(params);
}

void CAnimationShow2::setSlide(int edge, int distance)
{
    ensureAnimator();
    m_slideEdge = edge;
    m_slideDistance = distance;
    if (!m_widget || m_widget->isWindow())
        return;
    // A resting widget with a backdrop has no effect: its next one takes the slide.
    COpacityEffect* effect = m_backdrop ? opacityEffect(m_widget) : ensureEffect();
    if (effect)
        effect->setSlide(edge, distance);
}
