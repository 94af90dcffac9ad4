#pragma once

#include "uilib/style/AnimationParams.h"
#include "uilib/style/CAnimationProgress.h"

#include <QPointer>

class COpacityEffect;
class CShadowBackdrop;
class QWidget;

// Animated show and hide of a widget: it fades in or out through its opacity effect (a window
// through its window opacity) and may slide in from an edge. The animator is made on first use.
class CAnimationShow2
{
public:
    // The progress of the show (0 hidden, 1 shown); it lives as the widget's child.
    class VisibilityAnimator : public CAnimationProgress
    {
    public:
        explicit VisibilityAnimator(QWidget* widget);
        ~VisibilityAnimator() override;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override;

    private:
        QPointer<QWidget> m_widget;
    };

    explicit CAnimationShow2(QWidget* widget);
    virtual ~CAnimationShow2();
    virtual void setVisibleAnimated(bool visible, bool animated);
    // Called when a show has run to its end.
    virtual void animationFinished();

    void showAnimated() { setVisibleAnimated(true, true); }
    void hideAnimated() { setVisibleAnimated(false, true); }
    void setAnimationParams(const AnimationParams& params);
    // The Qt::Edge the widget slides in from and the distance in logical pixels.
    void setSlide(int edge, int distance);
    int slideEdge() const { return m_slideEdge; }
    int slideDistance() const { return m_slideDistance; }
    // From the first call on, the widget's drop shadow is drawn by a backdrop beneath it while the
    // widget rests (shown in full, no show or hide running), and only a show or hide puts a shadow
    // effect of the backdrop's look on the widget itself: Qt takes a resting opaque widget as
    // opaque and paints nothing under it when a part of it changes.
    CShadowBackdrop* restingShadow();

    VisibilityAnimator* visibilityAnimator() const { return m_animator; }

private:
    void ensureAnimator();
    void onProgress(double progress);
    // The widget's opacity effect, made when it has no effect at all (lent by the backdrop when
    // there is one); null when it carries another effect.
    COpacityEffect* ensureEffect();
    void applyOpacity(double opacity);
    bool isResting() const;
    // With a backdrop, a resting widget gives its effect up and the backdrop shows.
    void settle();

    QPointer<QWidget> m_widget;
    QPointer<VisibilityAnimator> m_animator;
    QPointer<CShadowBackdrop> m_backdrop;
    int m_slideEdge = Qt::LeftEdge;
    int m_slideDistance = 0;
};
