/*
 * Builds the title bar's extra buttons and the header row, and wires each button to the main
 * window or to the Ui service. Titlebar puts the update, settings and about buttons, plus a crash
 * button when crashme.txt exists in the current folder, into the title bar's extra layout and
 * hands them to the platform integration. Header adds the back, photo, folder, colour, history and
 * new-project buttons, whose clicks call MainWindow's methods, and shows or hides them as the page
 * stack changes. Texts are set in updateTexts, which MainWindow::updateTexts calls.
 */
#include "slideshow/MainWindowParts.h"

#include "pages/InterfaceText.h"
#include "pages/StyleIds.h"
#include "slideshow/Application.h"
#include "slideshow/Ui.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CPlatformIntegration.h"
#include "uilib/controls/CTitleBar.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>

namespace {

// Ends the process by a write through a null pointer the compiler cannot see through.
[[noreturn]] void crashOnPurpose()
{
    volatile int* volatile pointer = nullptr;
    *pointer = 1;
    // Reached only if the write does not end the process.
    std::abort();
}

} // namespace

MainWindow::Titlebar::Titlebar(MainWindow* window)
    : QObject(window)
    , m_window(window)
{
    QHBoxLayout* layout = window->titleBar()->extraLayout();
    layout->setContentsMargins(8, 0, 16, 0);
    layout->setSpacing(0);
    // The stretch goes first and pushes every button to the right end.
    layout->addStretch();
    m_update = new CButton(StyleKind::GreenTabButton, QStringLiteral(":/update.svg"));
    layout->addWidget(m_update);
    layout->addSpacing(20);
    m_settings = new CButton(22, QStringLiteral(":/settings.svg"));
    layout->addWidget(m_settings);
    m_about = new CButton(22, QStringLiteral(":/help.svg"));
    layout->addWidget(m_about);
    QList<QWidget*> controls = {m_update, m_settings, m_about};
    // Looked up in the current working folder when the title bar is built; a file created later
    // adds nothing.
    if (QFileInfo::exists(QDir::current().filePath(QStringLiteral("crashme.txt")))) {
        m_crash = new CButton(11);
        m_crash->setText(QStringLiteral("Crash me!"));
        m_crash->setFixedHeight(24);
        layout->addWidget(m_crash);
        controls.append(m_crash);
        connect(m_crash, &CButton::clicked, this, [] { crashOnPurpose(); });
    }
    // The list reaches the platform integration only when the window has one.
    if (CPlatformIntegration* platform = window->platformIntegration())
        platform->addTitleBarControls(controls);

    // Hidden until updateAvailable; under another application it never shows.
    m_update->hide();
    if (auto* app = qobject_cast<Application*>(QCoreApplication::instance()))
        connect(app, &Application::updateAvailable, m_update, &QWidget::show);
    // With no Ui service, a click does nothing.
    connect(m_update, &CButton::clicked, this, [] {
        if (Ui* ui = MainWindow::ui())
            ui->openUpdatePage();
    });
    connect(m_about, &CButton::clicked, this, [] {
        if (Ui* ui = MainWindow::ui())
            ui->showAbout();
    });
}

MainWindow::Titlebar::~Titlebar() = default;

void MainWindow::Titlebar::updateTexts()
{
    // The product name, a space, then the application's version.
    const QString title
        = interfaceText(TextId::ProductName) + QLatin1Char(' ') + QCoreApplication::applicationVersion();
    m_window->setTitle(title);
    // The task bar and window lists show the same.
    m_window->setWindowTitle(title);
    m_update->setText(interfaceText(TextId::UpdateAvailable));
    m_settings->setToolTip(interfaceText(TextId::Settings));
    m_about->setToolTip(interfaceText(TextId::About));
}

MainWindow::Header::Header(MainWindow* window)
    : CPanel(StyleKind::Panel, window)
    , m_window(window)
{
    CPanelDraw::setMargins(QMargins(0, 0, 0, 1));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(16);
    // The buttons lie left to right in call order; the stretch keeps the new-project button at the
    // right end.
    m_back = addButton(StyleKind::BackButton, ":/back.svg", &MainWindow::goBack);
    m_addPhoto = addButton(StyleKind::TitleBarButton, ":/add-photo.svg", &MainWindow::addPhotos);
    m_addFolder = addButton(StyleKind::TitleBarButton, ":/add-folder.svg", &MainWindow::addFolder);
    m_addColor = addButton(StyleKind::TitleBarButton, ":/add-color.svg", &MainWindow::addColorSlide);
    m_history = addButton(StyleKind::TitleBarButton, ":/history.svg", &MainWindow::showHistory);
    layout->addStretch();
    m_newProject = addButton(StyleKind::NewProjectButton, ":/plus.svg", &MainWindow::askNewProject);
    // Hidden until updateButtons first runs for a page.
    m_back->hide();
    m_newProject->hide();
}

MainWindow::Header::~Header() = default;

CButton* MainWindow::Header::addButton(int styleKind, const char* icon, void (MainWindow::*action)())
{
    auto* button = new CButton(styleKind, QString::fromLatin1(icon), this);
    layout()->addWidget(button);
    // The click calls the given MainWindow method on m_window.
    connect(button, &CButton::clicked, m_window, action);
    return button;
}

void MainWindow::Header::updateButtons(int pageIndex)
{
    // On the history page only back shows; on the project page the four add buttons, history and
    // new project show; on the welcome page the same minus new project.
    const bool history = pageIndex == HistoryPageIndex;
    m_back->setVisible(history);
    for (CButton* button : {m_addPhoto, m_addFolder, m_addColor, m_history})
        button->setVisible(!history);
    m_newProject->setVisible(pageIndex == ProjectPageIndex);
}

void MainWindow::Header::setEditButtonsDisabled(bool disabled)
{
    // Back and new project are left as they are.
    for (CButton* button : {m_addPhoto, m_addFolder, m_addColor, m_history})
        button->setEnabled(!disabled);
}

void MainWindow::Header::updateTexts()
{
    m_back->setText(interfaceText(TextId::Back));
    m_addPhoto->setText(interfaceText(TextId::AddPhoto));
    m_addFolder->setText(interfaceText(TextId::AddFolder));
    m_addColor->setText(interfaceText(TextId::AddColor));
    m_history->setText(interfaceText(TextId::History));
    m_newProject->setText(interfaceText(TextId::NewProject) + QStringLiteral("  "));
}
