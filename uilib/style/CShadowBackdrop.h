#pragma once

#include <QPointer>
#include <QWidget>

class CShadowEffect;

// The drop shadow of an opaque widget, drawn by a sibling of the widget's size stacked right
// under it, so that the widget needs no graphics effect while it rests: Qt then takes the widget
// as opaque and paints nothing beneath it when a part of it changes. Shown while the widget
// shows without an effect of its own.
class CShadowBackdrop : public QWidget
{
    Q_OBJECT
public:
    explicit CShadowBackdrop(QWidget* target);
    ~CShadowBackdrop() override;

    // The shadow's look.
    CShadowEffect* shadow() const { return m_shadow; }
    // A shadow effect of the same look, installed on the target; null once the target is gone.
    CShadowEffect* lendShadow() const;
    // Takes up the target's parent, place, stacking and visibility.
    void follow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool shouldShow() const;

    QPointer<QWidget> m_target;
    CShadowEffect* m_shadow;
};
