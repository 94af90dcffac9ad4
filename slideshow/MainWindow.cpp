/*
 * Builds the main window from its header, page stack and two side panels, and carries the edited
 * project through its life: made from the settings, reopened from the autosave, cloned from a
 * history entry, and saved at the close. The constructor builds the pages, wires the project
 * page's jobs to the progress box and the header, and places the progress and settings panels over
 * the pages. The first showing in a session calls reopenLatest, which also reports what the start
 * found in storage. m_project changes only through replaceProject. closeEvent saves, reports what
 * could not be written in a box or on standard error, then ends running jobs.
 */
#include "slideshow/MainWindow.h"

#include "app/Composer.h"
#include "app/HistoryModel.h"
#include "app/SettingsProvider.h"
#include "app/StorageCheck.h"
#include "app/audio/WavConversion.h"
#include "model/AppPaths.h"
#include "model/ProjectFile.h"
#include "model/ProjectItem.h"
#include "model/SlideInterfaces.h"
#include "pages/FontsCombo.h"
#include "pages/HistoryPage.h"
#include "pages/InterfaceText.h"
#include "pages/ProgressBox.h"
#include "pages/ProjectPage.h"
#include "pages/SelectColorDialog.h"
#include "pages/SettingsBox.h"
#include "pages/StyleIds.h"
#include "slideshow/Application.h"
#include "slideshow/MainWindowParts.h"
#include "slideshow/MainWindowWelcomePage.h"
#include "slideshow/Ui.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/COverlay.h"
#include "uilib/style/WindowRegion.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Null when the running application is not an Application; callers then go without the history and
// the start screen.
Application* application()
{
    return qobject_cast<Application*>(QCoreApplication::instance());
}

// Keeps the start screen painted between the long steps of construction.
void keepStartScreenAlive()
{
    if (Application* app = application())
        app->processStartScreenEvents();
}

// A clone without the photos whose files are gone; the title slide, colour slides and music stay.
ProjectFile* cloneWithoutMissingPhotos(const ProjectFile* entry)
{
    ProjectFile* project = entry->clone();
    // The list is held by value, so removeItem inside the loop does not change what is iterated.
    const QList<ProjectItem*> items = project->items();
    for (ProjectItem* item : items) {
        // Items that are not an IFileSourceItem are never checked and stay whatever their kind.
        const auto* file = dynamic_cast<const IFileSourceItem*>(item);
        if (file && !file->fileExists())
            project->removeItem(item);
    }
    return project;
}

// The autosave folder holds the project; any other path is the settings'.
bool holdsProject(const QString& path)
{
    // The compare is exact after native separators: a path that differs from latestDir by a
    // trailing separator or by case counts as the settings'.
    return QDir::toNativeSeparators(path) == AppPaths::latestDir();
}

// What is left unsaved where the paths could not be written.
int unsavedBy(const QStringList& paths)
{
    // For {latestDir, the settings file} this gives UnsavedProject | UnsavedSettings; an empty
    // list gives UnsavedNone.
    int unsaved = Ui::UnsavedNone;
    for (const QString& path : paths)
        unsaved |= holdsProject(path) ? Ui::UnsavedProject : Ui::UnsavedSettings;
    return unsaved;
}

void reportNotSaved(const QStringList& paths)
{
    // One line per path. This is the close-by-signal path, where no box may open; the path is in
    // the local 8-bit encoding.
    for (const QString& path : paths)
        std::fprintf(stderr, "ty_slideshow: %s not saved: %s cannot be written\n",
                     holdsProject(path) ? "the project is" : "the settings are",
                     QDir::toNativeSeparators(path).toLocal8Bit().constData());
}

void tellSetAside(Ui* tools, Ui::SetAside file, const QString& keptAs, const QString& leftInPlace)
{
    // A kept-aside copy is told before a file left in place (true for moved, false for left); with
    // both empty nothing shows.
    if (!keptAs.isEmpty())
        tools->showSetAside(file, keptAs, true);
    else if (!leftInPlace.isEmpty())
        tools->showSetAside(file, leftInPlace, false);
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : CWindow(Movable | Resizable | MinimiseButton | MaximiseButton | TitleBar, parent, CWindow::Default, false,
              QStringLiteral("MainWindow"))
{
    m_titlebar = new Titlebar(this);
    // Font families load with keepStartScreenAlive as the callback, so the start screen keeps
    // painting while they load.
    FontsCombo::preloadFamiliesMenu(this, StyleKind::MenuWindow, 19, StyleKind::SearchEdit, keepStartScreenAlive);

    auto* layout = new QVBoxLayout(contentWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = new Header(this);
    m_pages = new QStackedWidget(contentWidget());
    layout->addWidget(m_header);
    layout->addWidget(m_pages);

    // Pages come first: connectParts and updateTexts use every page and box that buildPages makes.
    buildPages();
    connectParts();
    // Set before placeSidePanels, which takes this width as the least width of the settings box.
    m_settingsBox->setMinimumWidth(820);
    updateTexts();

    // Geometry is restored before the panels are placed, because their places come from the
    // window's rect.
    restoreSavedGeometry();
    placeSidePanels();
}

MainWindow::~MainWindow()
{
    // The page lets go of the project before the project goes.
    if (m_projectPage)
        m_projectPage->setProject(nullptr, false);
    delete m_project;
}

void MainWindow::defaultPlacement()
{
    // As wide as the pages show their texts whole and as high as they show the preview and the
    // music at their own sizes, within the screen, where they give way: sized from the settled
    // layouts, also where a saved geometry was refused (one saved on a screen of another width).
    updateGeometryTree(this);
    // WA_Resized is set once resize() has run, as a restored geometry does; only an unsized window
    // is sized here. For a hint of 1400x900 on an available area of 1366x728 the window gets
    // 1366x728, unless its minimum size is larger. Without a screen the area is unbounded and the
    // hint stands.
    if (!testAttribute(Qt::WA_Resized)) {
        const QScreen* screen = this->screen();
        const QSize area = screen ? screen->availableGeometry().size() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(sizeHint().boundedTo(area).expandedTo(minimumSize()));
    }
    CWindow::defaultPlacement();
}

Ui* MainWindow::ui()
{
    // Null when the system tools are absent or of another kind; every caller checks.
    return dynamic_cast<Ui*>(CSystemTools::instance());
}

void MainWindow::buildPages()
{
    // Inserted in ascending order, so each insert index lands at its PageIndex value.
    m_welcomePage = new WelcomePage(this);
    m_pages->insertWidget(WelcomePageIndex, m_welcomePage);
    keepStartScreenAlive();
    m_projectPage = new ProjectPage(this);
    m_pages->insertWidget(ProjectPageIndex, m_projectPage);
    keepStartScreenAlive();
    m_historyPage = new HistoryPage(this);
    m_pages->insertWidget(HistoryPageIndex, m_historyPage);
    keepStartScreenAlive();
    // The progress box, settings box and overlay are children of the window, not of the stack;
    // placeSidePanels lays them out. The two filters let a click on the overlay hide the settings,
    // and a layout request from the settings re-place the panels.
    m_progressBox = new ProgressBox(this);
    m_settingsBox = new SettingsBox(this);
    m_overlay = new COverlay(this);
    m_overlay->installEventFilter(this);
    m_settingsBox->installEventFilter(this);
    keepStartScreenAlive();
}

void MainWindow::connectParts()
{
    connect(m_pages, &QStackedWidget::currentChanged, m_header, &Header::updateButtons);
    connect(m_projectPage, &ProjectPage::composerStarted, m_progressBox, &ProgressBox::startComposing);
    connect(m_projectPage, &ProjectPage::composerProgressChanged, m_progressBox, &ProgressBox::setProgress);
    // The progress box stops before onComposerFinished opens its result box.
    connect(m_projectPage, &ProjectPage::composerFinished, this,
            [this](const QString& fileName, const QStringList& notices) {
                m_progressBox->stop();
                onComposerFinished(fileName, notices);
            });
    connect(m_projectPage, &ProjectPage::editTextVisibilityChanged, m_header, &Header::setEditButtonsDisabled);
    // Once the project page has been shown, the flag stays true for the run; goBack reads it.
    connect(m_projectPage, &CWidgetBase::visibilityChanged, this, [this](bool visible) {
        if (visible)
            m_projectPageShown = true;
    });
    connect(m_projectPage, &ProjectPage::importAudioStarted, m_progressBox, &ProgressBox::startImport);
    connect(m_projectPage, &ProjectPage::importAudioProgressChanged, m_progressBox, &ProgressBox::setProgress);
    connect(m_projectPage, &ProjectPage::importAudioFinished, m_progressBox, &ProgressBox::stop);
    // Cancel stops both jobs, since the same box serves the audio import and the composer.
    connect(m_progressBox, &ProgressBox::cancelClicked, this, [this] {
        m_projectPage->cancelAudioImport();
        m_projectPage->cancelComposer();
    });
    connect(m_historyPage, &HistoryPage::openProjectClicked, this, &MainWindow::openProject);
    connect(m_progressBox, &ProgressBox::pauseToggled, m_projectPage, &ProjectPage::pauseComposer);
    connect(m_progressBox, &CWidgetBase::visibilityChanged, this, &MainWindow::updateOverlay);
    connect(m_settingsBox, &CWidgetBase::visibilityChanged, this, &MainWindow::updateOverlay);
    connect(m_titlebar->settingsButton(), &CButton::clicked, this, &MainWindow::showSettings);
    // The autosave is read when the window first shows in the session, not while it is being
    // built.
    if (CSystemTools* tools = CSystemTools::instance())
        connect(tools, &CSystemTools::mainWindowShowedFirstTimeInCurrentSession, this, &MainWindow::reopenLatest);
}

void MainWindow::updateTexts()
{
    m_titlebar->updateTexts();
    m_header->updateTexts();
    m_welcomePage->addButton()->setText(interfaceText(TextId::AddFilesHint));
    m_projectPage->updateTexts();
    m_historyPage->updateTexts();
    m_settingsBox->updateTexts();
    CWindow::updateTexts();
}

void MainWindow::showSettings()
{
    m_settingsBox->showAnimated();
}

void MainWindow::newProject()
{
    auto* settings = SettingsProvider::instance();
    // Without a settings provider, only the slide time comes from ProjectSettings' default; the
    // other fields keep what ProjectFile::create gave them.
    const int slideTime = settings ? settings->defaultTime_ms() : ProjectSettings().defaultTime_ms;
    ProjectFile* project = ProjectFile::create(slideTime);
    if (settings) {
        project->format = settings->outFileFormat();
        project->resolution = Resolution(settings->resolution());
        project->transition_time_ms = settings->transitionTime_ms();
        project->audio_fade = settings->audioFade();
        project->blur_background = settings->blurBackground();
        project->scale_to_fit = settings->scaleToFit();
        project->fps = settings->fps();
        project->audio_offset = settings->audioOffset();
        project->defaultTime_ms = settings->defaultTime_ms();
        project->defaultTransition = settings->defaultTransition();
        project->defaultMotion = settings->defaultMotion();
    }
    // The default name is assigned after the page holds the new project.
    replaceProject(project, true);
    m_projectPage->assignDefaultName();
}

void MainWindow::askNewProject()
{
    Ui* tools = ui();
    if (tools && tools->confirmNewProject())
        newProject();
}

void MainWindow::addPhotos()
{
    if (Ui* tools = ui())
        addImageFiles(tools->chooseImageFiles());
}

void MainWindow::addFolder()
{
    Ui* tools = ui();
    // A cancelled choice gives an empty folder, and nothing is added.
    const QString folder = tools ? tools->chooseImageFolder() : QString();
    if (!folder.isEmpty())
        addImageFiles({folder});
}

void MainWindow::addImageFiles(const QStringList& paths)
{
    if (!m_project || paths.isEmpty())
        return;
    // The insert index is the item count, so the new slides follow the last one. A project with
    // its title slide and one photo counts 2 and switches to the project page.
    m_projectPage->addImageFiles(paths, m_project->itemCount());
    if (m_project && m_project->itemCount() > 1)
        showPage(ProjectPageIndex);
}

void MainWindow::addColorSlide()
{
    if (!m_project)
        return;
    // Guarded because the dialog may be deleted during exec; its index is then -1. Only a result
    // of 1 adds the slide.
    QPointer<SelectColorDialog> dialog = new SelectColorDialog(0, this);
    const int result = dialog->exec(CWindow::CenteredOnParent);
    const int index = dialog ? dialog->selectedColorIndex() : -1;
    delete dialog.data();
    if (result != 1)
        return;
    m_projectPage->addColorSlide(index);
    showPage(ProjectPageIndex);
}

void MainWindow::showHistory()
{
    showPage(HistoryPageIndex);
}

void MainWindow::goBack()
{
    showPage(m_projectPageShown ? ProjectPageIndex : WelcomePageIndex);
}

void MainWindow::showPage(int index)
{
    m_pages->setCurrentIndex(index);
}

void MainWindow::openProject(const QString& fileName)
{
    Application* app = application();
    HistoryModel* history = app ? app->historyModel() : nullptr;
    // A name that the history no longer knows opens nothing.
    const ProjectFile* entry = history ? history->project(fileName) : nullptr;
    if (!entry)
        return;
    ProjectFile* project = nullptr;
    // With every file present the entry is cloned as it is; otherwise the user chooses between
    // opening without the missing photos and not opening.
    if (entry->allFilesExist()) {
        project = entry->clone();
    } else {
        Ui* tools = ui();
        if (!tools || !tools->confirmOpenWithMissingFiles())
            return;
        // The entry may have gone while the question was open.
        entry = history->project(fileName);
        if (!entry)
            return;
        project = cloneWithoutMissingPhotos(entry);
    }
    showPage(ProjectPageIndex);
    replaceProject(project, false);
}

void MainWindow::reopenLatest()
{
    const QString path = AppPaths::latestProjectFile();
    // A missing autosave falls through to a new project with no message; only one that exists but
    // cannot be loaded is set aside.
    ProjectFile* project = QFileInfo::exists(path) ? ProjectFile::load(path) : nullptr;
    if (!project && QFileInfo::exists(path)) {
        // keepAside gives an empty path when the file could not be moved.
        const QString keptAs = StorageCheck::keepAside(path);
        // Left where the close would write over it.
        m_autosaveLeftInPlace = keptAs.isEmpty();
        if (Ui* tools = ui())
            tellSetAside(tools, Ui::SetAside::Autosave, keptAs, m_autosaveLeftInPlace ? path : QString());
    }
    // Storage is reported before either project is bound, whether the autosave loaded or not.
    tellStorageAtStart();
    if (!project) {
        newProject();
        return;
    }
    showPage(ProjectPageIndex);
    replaceProject(project, false);
}

void MainWindow::tellStorageAtStart()
{
    Ui* tools = ui();
    Application* app = application();
    const HistoryModel* history = app ? app->historyModel() : nullptr;
    SettingsProvider* settings = SettingsProvider::instance();
    if (tools && settings)
        tellSetAside(tools, Ui::SetAside::Settings, settings->keptAside(), settings->leftInPlace());
    if (tools && history)
        tellSetAside(tools, history->wasOtherVersion() ? Ui::SetAside::OtherVersionHistory : Ui::SetAside::History,
                     history->keptAside(), history->leftInPlace());
    if (!settings)
        return;
    // A list that a signal close stored is shown once: it is cleared before the box opens.
    const QStringList notSaved = settings->notSavedAtClose();
    if (!notSaved.isEmpty()) {
        settings->setNotSavedAtClose({});
        if (tools)
            tools->showNotSavedAtClose(unsavedBy(notSaved), notSaved);
    }
    // Settings held in memory have a file name of none that exists.
    const QString settingsFile = settings->leftInPlace().isEmpty() ? settings->fileName() : settings->leftInPlace();
    // For unwritable settings and cache, unsaved becomes UnsavedSettings and where holds two
    // paths, each with its problem at the same index; a cache path adds to the list but to no
    // Unsaved flag.
    const StorageCheck::Unwritable blocked = StorageCheck::unwritable(settingsFile);
    int unsaved = Ui::UnsavedNone;
    QStringList where;
    QStringList problems;
    const auto add = [&](const StorageCheck::Place& place, int leaves) {
        if (place.path.isEmpty())
            return;
        unsaved |= leaves;
        where << place.path;
        problems << place.problem;
    };
    add(blocked.settings, Ui::UnsavedSettings);
    add(blocked.project, Ui::UnsavedProject);
    add(blocked.cache, Ui::UnsavedNone);
    tellCannotSave(unsaved, where, problems);
}

void MainWindow::replaceProject(ProjectFile* project, bool isNew)
{
    // The old project is deleted only after the page holds the new one, so the page never points
    // at a deleted project.
    ProjectFile* old = m_project;
    m_project = project;
    m_projectPage->setProject(project, isNew);
    delete old;
}

void MainWindow::onComposerFinished(const QString& fileName, const QStringList& notices)
{
    // No box for an empty name or a file that is not there.
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return;
    Ui* tools = ui();
    // A reply of 1 opens the file's folder.
    if (tools && tools->showSlideshowReady(false, fileName, notices) == 1)
        tools->showInFolder(fileName);
}

void MainWindow::placeSidePanels()
{
    if (!m_progressBox || !m_settingsBox)
        return;
    // The progress box spans the inner width at the bottom, at its own height; the settings box
    // spans the inner height at the right edge. For an inner rect of 1200x700 at 0,0 and a
    // settings hint of 700, the width is 820 (its minimum) and its x is 380.
    const QRect inner = rect().marginsRemoved(layout() ? layout()->contentsMargins() : QMargins());
    const int h = m_progressBox->sizeHint().height();
    m_progressBox->setGeometry(inner.x(), inner.y() + inner.height() - h, inner.width(), h);
    const int w = qMax(m_settingsBox->sizeHint().width(), m_settingsBox->minimumWidth());
    m_settingsBox->setGeometry(inner.x() + inner.width() - w, inner.y(), w, inner.height());
}

void MainWindow::updateOverlay()
{
    if (!m_overlay)
        return;
    // The overlay stays up while either panel shows or a modal blocks the window; the panels are
    // raised only while nothing blocks it.
    const bool progress = m_progressBox->isVisible();
    const bool settings = m_settingsBox->isVisible();
    const bool blocked = isBlocked();
    if (!progress && !settings && !blocked) {
        m_overlay->hide();
        return;
    }
    m_overlay->show();
    if (progress && !blocked)
        m_progressBox->raise();
    if (settings && !blocked)
        m_settingsBox->raise();
}

bool MainWindow::event(QEvent* event)
{
    // The base handles the event first; its result is returned unchanged.
    const bool result = CWindow::event(event);
    switch (event->type()) {
    case QEvent::WindowBlocked:
    case QEvent::WindowUnblocked:
        updateOverlay();
        break;
    case QEvent::WindowStateChange:
        // Placed from the event loop's next pass, not during the state change itself.
        QTimer::singleShot(0, this, &MainWindow::placeSidePanels);
        break;
    default:
        break;
    }
    return result;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The settings page grows with a wider value chosen on it.
    if (watched == m_settingsBox && event->type() == QEvent::LayoutRequest)
        placeSidePanels();
    // Only the settings box hides on a click outside it; the progress box stays. The filter never
    // consumes an event.
    if (watched == m_overlay && event->type() == QEvent::MouseButtonPress && m_settingsBox->isVisible())
        m_settingsBox->hide();
    return false;
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    CWidgetBase::resizeEvent(event);
    placeSidePanels();
}

void MainWindow::closeBySignal()
{
    // Set before close() so that closeEvent takes the path that opens no box.
    m_closingBySignal = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    saveGeometrySettings();
    // What the start left in place, the start told of.
    QStringList notSaved;
    // An autosave left in place at the start is not written over.
    if (!m_autosaveLeftInPlace && !m_projectPage->saveToLatest())
        notSaved << AppPaths::latestDir();
    if (SettingsProvider* settings = SettingsProvider::instance()) {
        // The list is stored before sync so it is written with the settings; a failure of the
        // settings file itself, found after the sync, cannot be among what it stores.
        if (m_closingBySignal)
            settings->setNotSavedAtClose(notSaved);
        settings->sync();
        // A settings file left in place was already told of at the start and is not reported
        // again.
        if (settings->status() != QSettings::NoError && settings->leftInPlace().isEmpty())
            notSaved << settings->fileName();
    }
    if (m_closingBySignal)
        reportNotSaved(notSaved);
    else
        tellCannotSave(unsavedBy(notSaved), notSaved);
    // Jobs end only after everything has been saved.
    endRunningJobs();
    QWidget::closeEvent(event);
}

// Once a run: what is kept between runs would be lost.
void MainWindow::tellCannotSave(int unsaved, const QStringList& where, const QStringList& problems)
{
    // The flag is shared by the start and the close, so a close after a start that already told
    // shows nothing.
    if (where.isEmpty() || m_toldCannotSave)
        return;
    m_toldCannotSave = true;
    if (Ui* tools = ui())
        tools->showCannotSave(unsaved, where, problems);
}

void MainWindow::endRunningJobs()
{
    // The import is cancelled before its conversions end; the composer is cancelled, then its
    // helper aborted.
    m_projectPage->cancelAudioImport();
    endWavConversions();
    m_projectPage->cancelComposer();
    m_projectPage->composer()->abort();
}
