/*
 * Makes the welcome page a drop target and lays out its add button. The constructor centres the
 * button between two stretches, wires it to the window's addPhotos, and ties a highlight animation
 * to the drop indicator. The drag handlers share one piece of state, m_pendingFiles.
 * dragEnterEvent fills it with the drag's supported image files and starts the highlight. Move and
 * leave read it, and dropEvent hands a copy of it to the window's addImageFiles.
 */
#include "slideshow/MainWindowWelcomePage.h"

#include "app/DroppedFiles.h"
#include "model/picture/ImageLoader.h"
#include "pages/StyleIds.h"
#include "uilib/controls/CButton.h"
#include "uilib/style/CAnimationProgress.h"
#include "uilib/style/CStyle.h"
#include "uilib/style/Cpalette.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QVBoxLayout>

MainWindow::WelcomePage::WelcomePage(MainWindow* window)
    : DropIndicator(window, 0, true)
    , m_window(window)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    m_addButton = new CButton(StyleKind::WelcomeButton, QStringLiteral(":/add-photo.svg"), this);
    layout->addStretch();
    layout->addWidget(m_addButton, 0, Qt::AlignHCenter);
    layout->addStretch();

    m_highlight = new CAnimationProgress(this, currentPalette()->animationValue(1));
    // Each progress step sets the indicator's highlight, so playing forward or backward fades the
    // drop area in or out.
    connect(m_highlight, &CAnimationProgress::progressChanged, this, &DropIndicator::setHighlight);

    setAcceptDrops(true);
    applyStyle();
    connect(m_addButton, &CButton::clicked, window, &MainWindow::addPhotos);
}

MainWindow::WelcomePage::~WelcomePage() = default;

void MainWindow::WelcomePage::dragEnterEvent(QDragEnterEvent* event)
{
    // With no mime data, the handler returns early and leaves the pending list as it was.
    if (!event->mimeData())
        return;
    m_pendingFiles = filesFromMimeData(event->mimeData(), supportedImageSuffixes());
    // Ignoring a drag with no supported images means Qt sends the page no moves or drop for it.
    // The empty list also keeps leave from reversing a highlight that never started.
    if (m_pendingFiles.isEmpty()) {
        event->ignore();
        return;
    }
    m_highlight->playForward();
    event->acceptProposedAction();
}

void MainWindow::WelcomePage::dragMoveEvent(QDragMoveEvent* event)
{
    if (!m_pendingFiles.isEmpty())
        event->acceptProposedAction();
}

void MainWindow::WelcomePage::dragLeaveEvent(QDragLeaveEvent* event)
{
    Q_UNUSED(event);
    // Only an accepted drag played the highlight forward, so only an accepted drag plays it back.
    if (m_pendingFiles.isEmpty())
        return;
    m_highlight->playBackward();
    m_pendingFiles.clear();
}

void MainWindow::WelcomePage::dropEvent(QDropEvent* event)
{
    if (m_pendingFiles.isEmpty())
        return;
    // The copy keeps the files once the member is cleared, so the page is idle again before
    // addImageFiles runs.
    const QStringList files = m_pendingFiles;
    m_highlight->playBackward();
    m_pendingFiles.clear();
    event->acceptProposedAction();
    m_window->addImageFiles(files);
}
