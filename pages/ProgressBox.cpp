/*
 * A floating bottom panel that shows a task's percentage, an elapsed time that stops while paused,
 * and a remaining time when one is known. start() resets it for a composition, which can be
 * paused, or for an audio import, which cannot; stop() hides it. Elapsed time is the finished
 * stretches in m_accumulatedMs plus the running one since m_runningSince, which is -1 while no
 * stretch runs. The clock can be replaced through setClock, and a 300 ms timer refreshes the
 * elapsed text.
 */
#include "pages/ProgressBox.h"

#include "model/TimeText.h"
#include "pages/InterfaceText.h"
#include "pages/StyleIds.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CProgressBar.h"
#include "uilib/controls/CWidgetText.h"

#include <QElapsedTimer>
#include <QGridLayout>
#include <QTimer>

namespace {

qint64 steadyClock()
{
    // One timer for the process, started on the first call, so readings count milliseconds from
    // then; only differences between readings are used.
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

} // namespace

ProgressBox::ProgressBox(QWidget* parent)
    : CPanel(StyleKind::BottomFloatingPanel, parent)
    , m_bar(new CProgressBar(38, this))
    , m_pause(new CButton(StyleKind::PauseButton, QStringLiteral(":/pause.svg"), this))
    , m_cancel(new CButton(StyleKind::StopButton, QStringLiteral(":/clear.svg"), this))
    , m_elapsed(new CWidgetText(StyleKind::Text12, this))
    , m_remaining(new CWidgetText(StyleKind::Text12, this))
    , m_clock(steadyClock)
    , m_tick(new QTimer(this))
{
    m_bar->setRange(0, 100);
    m_pause->setCheckable(true);
    m_tick->setInterval(300);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 24, 16, 13);
    grid->setHorizontalSpacing(7);
    grid->setVerticalSpacing(4);
    grid->addWidget(m_bar, 0, 0, 1, 3);
    grid->addWidget(m_pause, 0, 3);
    grid->addWidget(m_cancel, 0, 4);
    grid->addWidget(m_elapsed, 1, 0);
    grid->addWidget(m_remaining, 1, 2, Qt::AlignRight | Qt::AlignVCenter);
    hide();

    // Raised each time it shows, so it sits above its sibling widgets.
    connect(this, &CWidgetBase::showed, this, &QWidget::raise);
    connect(this, &CWidgetBase::visibilityChanged, m_bar, &CProgressBar::setTaskbarProgressVisible);
    connect(m_pause, &CButton::toggled, this, &ProgressBox::onPauseToggled);
    connect(m_cancel, &CButton::clicked, this, &ProgressBox::cancelClicked);
    connect(m_tick, &QTimer::timeout, this, &ProgressBox::updateElapsed);
}

ProgressBox::~ProgressBox() = default;

void ProgressBox::startComposing()
{
    start(QStringLiteral("%p%"), true);
}

void ProgressBox::startImport()
{
    start(interfaceText(TextId::ImportAudio) + QStringLiteral(": %p%"), false);
}

void ProgressBox::start(const QString& format, bool pausable)
{
    m_bar->setValue(0);
    m_format = format;
    m_pause->setVisible(pausable);
    m_pause->setChecked(false);
    m_remaining->hide();
    m_accumulatedMs = 0;
    // A fresh stretch begins now, with nothing accumulated from an earlier run.
    m_runningSince = m_clock();
    m_tick->start();
    updateFormat();
    showAnimated();
}

void ProgressBox::setProgress(int value, qint64 remainingMs)
{
    m_bar->setValue(value);
    // A remaining time of zero or less hides the label; its text is still set.
    m_remaining->setVisible(remainingMs > 0);
    m_remaining->setText(interfaceText(TextId::Remaining).arg(msecsToDurationText(remainingMs)));
}

void ProgressBox::stop()
{
    closeStretch();
    m_tick->stop();
    hideAnimated();
}

void ProgressBox::setClock(const Clock& clock)
{
    // An empty clock falls back to the steady one, so m_clock can always be called.
    m_clock = clock ? clock : Clock(steadyClock);
}

void ProgressBox::onPauseToggled(bool paused)
{
    // Pausing closes the running stretch; resuming opens a new one from the current reading.
    if (paused)
        closeStretch();
    else
        m_runningSince = m_clock();
    updateFormat();
    emit pauseToggled(paused);
}

void ProgressBox::updateElapsed()
{
    qint64 elapsed = m_accumulatedMs;
    // While paused only finished stretches count; e.g. 4000 ms accumulated plus a stretch begun at
    // 10000 and read at 12500 gives 6500 ms.
    if (m_runningSince >= 0)
        elapsed += m_clock() - m_runningSince;
    m_elapsed->setText(interfaceText(TextId::Elapsed).arg(msecsToDurationText(elapsed)));
}

void ProgressBox::updateFormat()
{
    const bool paused = m_pause->isChecked();
    m_bar->setFormat(paused ? interfaceText(TextId::Paused) : m_format);
    m_bar->setEnabled(!paused);
}

void ProgressBox::closeStretch()
{
    // Already closed, as after a pause followed by stop(): the stretch must not be added twice.
    if (m_runningSince < 0)
        return;
    m_accumulatedMs += m_clock() - m_runningSince;
    m_runningSince = -1;
}
