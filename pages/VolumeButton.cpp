/*
 * Provides the player's volume control: a button whose popup holds a vertical 0 to 100 slider and
 * a mute button, with the slider value as the volume. Hovering the button for 500 ms opens the
 * popup, and a repeating 200 ms check closes it once the cursor is outside the popup and no mouse
 * button is held. Slider moves and mute toggles emit volumeChanged, and the icons of both buttons
 * follow the level. A WheelEventFilter on another widget turns wheel turns into volume steps and
 * shows the new level on an overlay.
 */
#include "pages/VolumeButton.h"

#include "pages/InterfaceText.h"
#include "pages/PopupOverlay.h"
#include "pages/StyleIds.h"
#include "uilib/controls/CSlider.h"
#include "uilib/controls/CWindowMenu.h"

#include <QApplication>
#include <QCursor>
#include <QWheelEvent>

namespace {

constexpr int kSliderKind = 37;
constexpr int kAbove = 1;
constexpr int kAlignment = 4;
// Volume points per wheel notch.
constexpr int kWheelStep = 5;

QString volumeIcon(int level)
{
    // 0 or below is muted; 1–33, 34–66 and 67–100 pick the other three icons, so a level of 50
    // shows the 66 icon.
    if (level <= 0)
        return QStringLiteral(":/volume-0.svg");
    if (level <= 33)
        return QStringLiteral(":/volume-33.svg");
    if (level <= 66)
        return QStringLiteral(":/volume-66.svg");
    return QStringLiteral(":/volume-100.svg");
}

bool mouseButtonHeld()
{
    return QApplication::mouseButtons() != Qt::NoButton;
}

} // namespace

VolumeButton::VolumeButton(QWidget* parent)
    : CButtonMenuItem(StyleKind::PlayerButton, QString(), kAbove, kAlignment, parent)
    , m_mute(new CButton(StyleKind::PlayerButton))
    , m_slider(new CSlider(kSliderKind, Qt::Vertical))
{
    popup()->setStyleKind(StyleKind::VolumePopup);
    popup()->setCloseOnItemClick(false);
    m_mute->setCheckable(true);
    popup()->addWidget(m_slider);
    popup()->addWidget(m_mute);
    m_slider->setRange(0, 100);
    // Starts at zero without signalling; the owner sets the real level.
    m_slider->setValueSilently(0);
    refreshIcon();
    m_hoverTimer.setSingleShot(true);
    m_hoverTimer.setInterval(500);
    m_leaveTimer.setInterval(200);
    connect(this, &CButton::hovered, &m_hoverTimer, qOverload<>(&QTimer::start));
    connect(popup(), &CWindow::hovered, &m_leaveTimer, qOverload<>(&QTimer::start));
    connect(&m_hoverTimer, &QTimer::timeout, this, &VolumeButton::onHoverTimeout);
    connect(&m_leaveTimer, &QTimer::timeout, this, &VolumeButton::onLeaveTimeout);
    connect(popup(), &CWidgetBase::showed, this, &VolumeButton::onPopupShown);
    connect(popup(), &CWidgetBase::hided, &m_leaveTimer, &QTimer::stop);
    connect(m_mute, &CButton::toggled, this, &VolumeButton::onMuteToggled);
    // The level before a drag is kept so that unmute can return to it; zero is never kept.
    connect(m_slider, &QAbstractSlider::sliderPressed, this, [this] {
        if (m_slider->value() > 0)
            m_remembered = m_slider->value();
    });
    connect(m_slider, &QAbstractSlider::valueChanged, this, [this] {
        refreshIcon();
        emit volumeChanged(m_slider->value());
    });
}

VolumeButton::~VolumeButton() = default;

int VolumeButton::volume() const
{
    return m_slider->value();
}

void VolumeButton::setVolume(int level)
{
    level = qBound(0, level, 100);
    // Going to zero keeps the old level for unmute.
    if (level == 0 && m_slider->value() != 0)
        m_remembered = m_slider->value();
    m_slider->setValueSilently(level);
    refreshIcon();
}

void VolumeButton::attachWheelTarget(QWidget* target)
{
    auto* overlay = new PopupOverlay(StyleKind::Overlay, target);
    // The filter belongs to the button and watches both the target and an overlay laid over it, so
    // wheel turns over either one change the volume.
    auto* filter = new WheelEventFilter(this, overlay);
    overlay->installEventFilter(filter);
    target->installEventFilter(filter);
}

void VolumeButton::onHoverTimeout()
{
    if (isHovered() && !isPopupVisible() && !mouseButtonHeld())
        showPopup();
}

void VolumeButton::onLeaveTimeout()
{
    if (!popup()->geometry().contains(QCursor::pos()) && !mouseButtonHeld())
        closePopup();
}

void VolumeButton::onPopupShown()
{
    // Moves the popup so that the mute button's centre lands on this button's centre.
    const QPoint muteCentre = m_mute->mapTo(popup(), m_mute->rect().center());
    const QPoint buttonCentre = mapToGlobal(rect().center());
    popup()->move(buttonCentre - muteCentre);
    m_leaveTimer.start();
}

void VolumeButton::onMuteToggled(bool muted)
{
    if (muted) {
        m_remembered = m_slider->value();
        m_slider->setValueSilently(0);
    } else {
        // Unmute restores the kept level, or 100 if none was kept.
        m_slider->setValueSilently(m_remembered > 0 ? m_remembered : 100);
    }
    refreshIcon();
    emit volumeChanged(m_slider->value());
}

void VolumeButton::refreshIcon()
{
    const int level = m_slider->value();
    // The mute button's check state follows the level, and the slider tooltip shows the number.
    m_mute->setChecked(level == 0);
    m_slider->setToolTip(QString::number(level));
    const QString icon = volumeIcon(level);
    setIcon(icon);
    m_mute->setIcon(icon);
}

WheelEventFilter::WheelEventFilter(VolumeButton* button, PopupOverlay* overlay)
    : QObject(button)
    , m_button(button)
    , m_overlay(overlay)
{
}

WheelEventFilter::~WheelEventFilter() = default;

bool WheelEventFilter::eventFilter(QObject*, QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    // Wheel events are swallowed even when the button is gone or disabled.
    if (!m_button || !m_button->isEnabled())
        return true;
    // angleDelta is in eighths of a degree, 120 per standard notch: 240 gives 2 notches and +10,
    // while anything under 120 gives none.
    const int notches = static_cast<QWheelEvent*>(event)->angleDelta().y() / 120;
    m_button->setVolume(m_button->volume() + kWheelStep * notches);
    if (m_overlay) {
        m_overlay->showText(interfaceText(TextId::VolumeSlider) + QStringLiteral(": ")
                            + QString::number(m_button->volume()));
        m_overlay->raise();
    }
    return true;
}
