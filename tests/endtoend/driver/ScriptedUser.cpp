/*
 * Drives the slideshow application as a user would in an end-to-end run, then writes a JSON report
 * of what it found. File and message dialogs are answered through hooks installed in CSystemTools,
 * and an event filter times when the start screen and the main window first show. start queues
 * play on the event loop. play checks start-up, then plays either the first-run script (photos, a
 * transition for all, a long caption, moving the last slides, music, a failed and then a good
 * compose, opening from history) or the second-run check, records facts, writes the report and
 * closes the window. Each step calls begin to name itself and re-arm a hang watchdog, each check
 * goes through expect, and && chains stop at the first failing check.
 */
#include "ScriptedUser.h"

#include "support/AppTestSupport.h"
#include "support/MainWindowWatch.h"
#include "support/UiTestSupport.h"
#include "support/WindowMouse.h"

#include "app/HistoryModel.h"
#include "app/SettingsProvider.h"
#include "app/audio/AudioFilesController.h"
#include "model/AppPaths.h"
#include "model/ProjectFile.h"
#include "model/ProjectItemTransition.h"
#include "model/transition/TransitionType.h"
#include "pages/AudioBox.h"
#include "pages/EffectNames.h"
#include "pages/EffectSelectors.h"
#include "pages/HistoryPage.h"
#include "pages/InterfaceText.h"
#include "pages/ProgressBox.h"
#include "pages/ProjectPage.h"
#include "pages/ProjectPageForAllActions.h"
#include "pages/ProjectPageOutFileName.h"
#include "pages/ProjectPageSelectionActions.h"
#include "pages/ProjectPageSlidesView.h"
#include "pages/ProjectPageVideoSettingsBox.h"
#include "pages/SlideRowWidget.h"
#include "pages/TextPage.h"
#include "pages/VideoFormatSelectors.h"
#include "pages/VideoPlayerWidget.h"
#include "slideshow/Application.h"
#include "slideshow/MainWindow.h"
#include "slideshow/MainWindowParts.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CComboBase.h"
#include "uilib/controls/CDialogMessage.h"
#include "uilib/controls/CLinEdit.h"
#include "uilib/controls/CStartScreen.h"
#include "uilib/controls/CTextEdit.h"
#include "uilib/controls/CTitleBar.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/controls/CWindowMenu.h"
#include "uilib/shell/CSystemTools.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

// The start screen stays up at least this long.
constexpr int kStartScreenMs = 2000;
constexpr int kStartLimitMs = 30000;
constexpr int kStepLimitMs = 15000;
constexpr int kImportLimitMs = 30000;
constexpr int kComposeLimitMs = 90000;
// This is added to a step's limit when its watchdog is armed, so the step's own wait times out and
// reports first.
constexpr int kWatchdogMarginMs = 10000;
// The one transition the user gives every slide.
constexpr int kTransition = TransitionCrossfade;
// The video name the user types first, where a folder of that name stands.
const QString kTakenName = QStringLiteral("trip");
// Where the user moves the window, from the screen's corner.
const QPoint kMove(37, 23);
// The caption the user types, 300 characters; a caption keeps the first 255.
const QString kLongCaption = QStringLiteral("Лето у моря, 2024. ").repeated(16).left(300);
constexpr int kMaxCaptionLength = 255;

QJsonArray toJson(const QStringList& texts)
{
    return QJsonArray::fromStringList(texts);
}

// Only items that are ProjectItemTransition add an entry, so the array can be shorter than the
// item count.
QJsonArray transitions(const ProjectFile& project)
{
    QJsonArray types;
    for (const ProjectItem* item : project.items()) {
        if (const auto* slide = dynamic_cast<const ProjectItemTransition*>(item))
            types << slide->transition;
    }
    return types;
}

QStringList trackFiles(const QList<AudioTrack>& tracks)
{
    QStringList files;
    for (const AudioTrack& track : tracks)
        files << track.fileName;
    return files;
}

// The output files of the history's entries, newest first.
QStringList historyFiles(const HistoryModel& history)
{
    QStringList files;
    for (int row = 0; row < history.rowCount(); ++row)
        files << history.data(history.index(row, 0), Qt::UserRole).value<ProjectFile*>()->file_name;
    return files;
}

QStringList captions(const ProjectFile& project)
{
    QStringList texts;
    for (const ProjectItem* item : project.items())
        texts << item->text().text;
    return texts;
}

// Sorting makes the result independent of the order the rows were selected in, so it compares
// directly to {last - 1, last}.
QList<int> selectedRows(const QAbstractItemView* view)
{
    QList<int> rows;
    for (const QModelIndex& index : view->selectionModel()->selectedRows(0))
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// This counts only *.jpg files directly in the folder, sorted by name.
QStringList imagesIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
}

} // namespace

// The timer started here is the zero for the show times recorded in eventFilter, and start-up is
// the first step the watchdog guards.
ScriptedUser::ScriptedUser(const DriverOptions& options)
    : m_options(options)
{
    m_sinceStart.start();
    begin("start-up", kStartLimitMs);
}

// Clearing the hooks stops later dialogs from calling into this destroyed object.
ScriptedUser::~ScriptedUser()
{
    CSystemTools::setFileDialogFunction({});
    CSystemTools::setDialogRunner({});
}

// From here on, file dialogs and message dialogs are answered by this object instead of being
// shown, so the run needs no real input.
void ScriptedUser::installAnswers()
{
    CSystemTools::setFileDialogFunction([this](const FileDialogRequest& request) { return answerFileDialog(request); });
    CSystemTools::setDialogRunner([this](CDialog* dialog) { return answerDialog(dialog); });
}

QStringList ScriptedUser::answerFileDialog(const FileDialogRequest& request)
{
    // A folder request always gets the photos folder and a file request the music file; any other
    // kind is recorded as a message and gets an empty list.
    switch (request.kind) {
    case FileDialogRequest::ExistingDirectory:
        return {m_options.photosFolder};
    case FileDialogRequest::OpenFiles:
        return {m_options.musicFile};
    default:
        m_messages << QStringLiteral("file dialog: ") + request.title;
        return {};
    }
}

int ScriptedUser::answerDialog(CDialog* dialog)
{
    // For a message dialog the text is its label; any other dialog is known only by its class
    // name.
    auto* message = qobject_cast<CDialogMessage*>(dialog);
    const QString text =
        message ? message->textLabel()->text() : QString::fromLatin1(dialog->metaObject()->className());
    // The ready message is closed without opening the folder; any other is noted and closed.
    if (text.contains(interfaceText(51)))
        ++m_readyMessages;
    else
        m_messages << text;
    // The same result, 0, is returned for every dialog.
    return 0;
}

bool ScriptedUser::eventFilter(QObject* watched, QEvent* event)
{
    // Only Show events are observed, and the filter never consumes an event since it returns false
    // in every case.
    if (event->type() != QEvent::Show)
        return false;
    // The first show wins: a time is stored only while the field is still negative.
    if (m_startScreenShownMs < 0 && qobject_cast<CStartScreen*>(watched))
        m_startScreenShownMs = m_sinceStart.elapsed();
    if (m_mainWindowShownMs < 0 && qobject_cast<MainWindow*>(watched)) {
        m_mainWindowShownMs = m_sinceStart.elapsed();
        // The application object, whether or not the program has reached its event loop yet.
        auto* app = qobject_cast<Application*>(QCoreApplication::instance());
        m_startScreenUpAtWindowShow = app && app->isStartScreenVisible();
    }
    return false;
}

void ScriptedUser::start(Application& app)
{
    m_app = &app;
    // The zero delay runs play from the event loop once it is running, after start has returned.
    QTimer::singleShot(0, this, &ScriptedUser::play);
}

void ScriptedUser::play()
{
    MainWindow* window = nullptr;
    bool played = startsAsProgramShould();
    if (played) {
        window = MainWindowWatch::mainWindow();
        played = m_options.run == 1 ? playFirstRun(window) : playSecondRun();
    }
    if (played) {
        noteFacts(window);
        // The report is written before the close. If writing fails, the close is skipped and the
        // failure path writes the report again with failedStep set.
        played = writeReport() && closeWindow(window);
    }
    if (played)
        return;
    m_failed = true;
    // On failure the report names the step left in m_step, and the event loop exits with code 1.
    writeReport();
    QCoreApplication::exit(1);
}

void ScriptedUser::begin(const char* step, int limitMs)
{
    m_step = step;
    // It catches what the step's own waits do not: a call that never returns.
    m_watchdog.reset();
    m_watchdog.reset(new HangWatchdog(limitMs + kWatchdogMarginMs, step));
}

bool ScriptedUser::expect(bool ok, const char* what)
{
    if (!ok)
        std::fprintf(stderr, "endtoend: run %d, step \"%s\": %s\n", m_options.run, m_step, what);
    return ok;
}

bool ScriptedUser::waitUntil(const std::function<bool()>& done, int timeoutMs, const char* what)
{
    // qWaitFor keeps processing events while polling, so the program under test runs during the
    // wait; false means the timeout passed.
    return expect(QTest::qWaitFor(done, timeoutMs), what);
}

void ScriptedUser::deliverClick(CButton* button)
{
    // Laid out where it stands now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    sendEnter(button);
    deliverClick(button, button->rect().center());
}

void ScriptedUser::deliverClick(QWidget* widget, const QPoint& point)
{
    // A point inside the window's screen goes through the window's handle at its global position;
    // otherwise the click goes to the widget directly.
    const QPoint global = widget->mapToGlobal(point);
    const QScreen* screen = widget->window()->screen();
    if (screen && screen->geometry().contains(global))
        windowClick(widget->window()->windowHandle(), global);
    else // the pointer reaches no point beyond the screen: there the widget gets the events itself
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, point);
}

bool ScriptedUser::click(CButton* button)
{
    QSignalSpy clicked(button, &CButton::clicked);
    deliverClick(button);
    // The signal can already have fired during the delivery, hence the count check before any
    // waiting.
    if (clicked.count() > 0 || clicked.wait(kStepLimitMs))
        return true;
    // The failure names the button by its text, else its tooltip, else its class name.
    QString name = button->text().isEmpty() ? button->toolTip() : button->text();
    if (name.isEmpty())
        name = QString::fromLatin1(button->metaObject()->className());
    return expect(false, qPrintable(QStringLiteral("a click on \"%1\" did not come through").arg(name)));
}

bool ScriptedUser::waitForPage(int pageIndex)
{
    static const char* const kPageNotShown[] = {"the welcome page does not show", "the project page does not show",
                                                "the history does not show"};
    // pageIndex also indexes kPageNotShown, so it must be 0, 1 or 2.
    return waitUntil([pageIndex] { return MainWindowWatch::mainWindow()->pages()->currentIndex() == pageIndex; },
                     kStepLimitMs, kPageNotShown[pageIndex]);
}

bool ScriptedUser::waitForIdle()
{
    // The dimming fades out after the progress has gone, and takes the clicks until then.
    return waitUntil([] { return !MainWindowWatch::showsJob(); }, kStepLimitMs, "the progress or the dimming stays");
}

bool ScriptedUser::chooseItem(CComboBase* combo, const QString& text)
{
    // The popup opens on the press; the combo signals no click.
    deliverClick(combo);
    // The popup is waited for because it opens through the event loop, not at once.
    if (!waitUntil([combo] { return combo->popup()->isVisible(); }, kStepLimitMs, "the popup does not open"))
        return false;
    QBoxLayout* items = combo->popup()->itemLayout();
    // The item is the button in the popup's layout whose text matches exactly; entries that aren't
    // CButton are skipped.
    for (int i = 0; i < items->count(); ++i) {
        auto* item = qobject_cast<CButton*>(items->itemAt(i)->widget());
        if (!item || item->text() != text)
            continue;
        sendEnter(item);
        popupClick(globalCentre(item));
        return waitUntil([combo] { return !combo->popup()->isVisible(); }, kStepLimitMs, "the popup stays open");
    }
    return expect(false, "the popup has no such item");
}

bool ScriptedUser::startsAsProgramShould()
{
    begin("start screen, then the main window", kStartLimitMs);
    const auto shown = [] {
        auto* app = qobject_cast<Application*>(QCoreApplication::instance());
        MainWindow* window = MainWindowWatch::mainWindow();
        return window && window->isVisible() && app && !app->isStartScreenVisible();
    };
    // The checks run in order and stop at the first failure. For example, a main window first
    // shown at 1800 ms passes the first three but fails the last, since 1800 is less than
    // kStartScreenMs (2000).
    return waitUntil(shown, kStartLimitMs, "the main window does not show")
        && expect(m_startScreenShownMs >= 0, "no start screen showed")
        && expect(m_startScreenUpAtWindowShow, "the start screen did not hand over to the main window")
        && expect(m_mainWindowShownMs >= kStartScreenMs, "the main window showed before the start screen's time");
}

bool ScriptedUser::playFirstRun(MainWindow* window)
{
    begin("welcome page", kStepLimitMs);
    // An item count of 1 means the new project holds only its title slide.
    if (!waitForPage(MainWindow::WelcomePageIndex)
        || !expect(window->project() && window->project()->itemCount() == 1,
                   "the new project holds more than its title slide"))
        return false;

    begin("move the window", kStepLimitMs);
    // Its top left corner a little way into the screen, where it is found again, or at the
    // screen's edge along an axis where the window is larger than the screen.
    const QRect place(window->screen()->availableGeometry().topLeft() + kMove, window->size());
    window->setGeometry(place);
    if (!waitUntil([window, place] { return window->geometry() == place; }, kStepLimitMs, "the window does not move"))
        return false;

    // The order matters: each step works on what the ones before it left, such as the caption on
    // row 1 after the photos were added.
    return addPhotoFolder(window) && chooseTransitionForAll(window) && typeLongCaption(window)
        && keepLastSlidesAtTheBottom(window) && addMusic(window)
        && composeWhereAFolderStands(window) && compose(window) && openFromHistory(window);
}

bool ScriptedUser::addPhotoFolder(MainWindow* window)
{
    begin("add a folder of photos", kStepLimitMs);
    // The photos are counted before the click, so an empty folder fails the check on photos > 0.
    const int photos = imagesIn(m_options.photosFolder).size();
    if (!click(window->header()->addFolderButton()) || !waitForPage(MainWindow::ProjectPageIndex))
        return false;
    ProjectPage* page = window->projectPage();
    const auto* settings = page->videoSettingsBox();
    return expect(photos > 0 && photoFiles(*window->project()).size() == photos, "not every photo became a slide")
        && expect(page->slidesView()->model()->rowCount() == window->project()->itemCount(),
                  "the list does not show every slide")
        && expect(settings->resolutionRow()->control()->resolution() == window->project()->resolution.toString(),
                  "the video settings do not show the project's size");
}

bool ScriptedUser::chooseTransitionForAll(MainWindow* window)
{
    begin("one transition for all", kStepLimitMs);
    TransitionSelector* selector = window->projectPage()->forAllActions()->transitionSelector();
    // The popup item's text is the transition's name followed by the selector's suffix.
    if (!chooseItem(selector, transitionName(kTransition) + selector->suffix()))
        return false;
    const QJsonArray chosen = transitions(*window->project());
    return expect(!chosen.isEmpty(), "no slide takes a transition")
        && expect(std::all_of(chosen.begin(), chosen.end(),
                              [](const QJsonValue& type) { return type.toInt() == kTransition; }),
                  "a slide kept another transition");
}

bool ScriptedUser::typeLongCaption(MainWindow* window)
{
    begin("type a caption past its limit", kStepLimitMs);
    ProjectPage* page = window->projectPage();
    // Row 1 is the first photo, the row after the title slide.
    const auto* row = qobject_cast<SlideRowWidget*>(
        page->slidesView()->indexWidget(page->slidesView()->model()->index(1, 0)));
    TextPage* editorPage = page->captionPage();
    if (!expect(row, "the first photo has no row") || !click(row->addCaptionButton())
        || !waitUntil([editorPage] { return editorPage->isVisible(); }, kStepLimitMs,
                      "the caption editor does not open"))
        return false;
    auto* editor = editorPage->findChild<CTextEdit*>();
    typeText(editor, kLongCaption);
    // Escape leaves the editor, keeping the caption.
    QTest::keyClick(editor, Qt::Key_Escape);
    // kLongCaption has 300 characters, so only its first 255 should be stored.
    const QString kept = kLongCaption.left(kMaxCaptionLength);
    return waitUntil([editorPage] { return !editorPage->isVisible(); }, kStepLimitMs,
                     "the caption editor stays open")
        && expect(window->project()->item(1)->text().text == kept,
                  "the caption is not the first 255 characters typed")
        && expect(row->captionButton()->text() == kept, "the row shows another caption");
}

bool ScriptedUser::keepLastSlidesAtTheBottom(MainWindow* window)
{
    begin("the last two slides stay at the bottom", kStepLimitMs);
    ProjectPage* page = window->projectPage();
    QAbstractItemView* view = page->slidesView();
    const QStringList order = photoFiles(*window->project());
    // For example, with 10 items last is 9, and rows 8 and 9 are selected.
    const int last = window->project()->itemCount() - 1;
    // A click on the next to last row's number, then Shift+Down.
    const QRect rowRect = view->visualRect(view->model()->index(last - 1, 0));
    // The point 12 pixels in from the row's left edge is taken as the row's number.
    deliverClick(view->viewport(), QPoint(rowRect.left() + 12, rowRect.center().y()));
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    if (!expect(selectedRows(view) == QList<int>({last - 1, last}), "the last two rows are not selected"))
        return false;
    CButton* down = page->selectionActions()->downButton();
    if (!expect(!down->isEnabled(), "the down button is enabled for the last two slides")
        || !expect(page->selectionActions()->upButton()->isEnabled(), "the up button is disabled"))
        return false;
    // A disabled button emits no clicked, so deliverClick is used rather than click, which would
    // wait for the signal and fail; the checks below confirm nothing moved.
    deliverClick(down);
    return expect(photoFiles(*window->project()) == order, "the slides moved")
        && expect(selectedRows(view) == QList<int>({last - 1, last}), "the selection changed");
}

bool ScriptedUser::addMusic(MainWindow* window)
{
    begin("add music", kImportLimitMs);
    AudioBox* box = window->projectPage()->audioBox();
    // An empty list offers its own add button in place of the footer's.
    CButton* add = box->emptyLayout()->addButton();
    AudioFilesController* tracks = box->model();
    // Adding music can take longer than an ordinary step, so the import limit applies to the list
    // and the step.
    if (!click(add->isVisible() ? add : box->addButton())
        || !waitUntil([tracks] { return tracks->rowCount() == 1; }, kImportLimitMs, "the music is not in the list")
        || !waitForIdle())
        return false;
    const AudioTrack track = tracks->tracks().first();
    return expect(track.fileName == m_options.musicFile, "another file was added")
        && expect(track.duration_ms > 0 && QFileInfo::exists(track.wavFileName), "the music was not converted")
        && expect(m_messages.isEmpty(), "a message showed while the music was added");
}

bool ScriptedUser::composeWhereAFolderStands(MainWindow* window)
{
    begin("compose where a folder stands", kComposeLimitMs);
    ProjectPage* page = window->projectPage();
    CLinEdit* name = page->outFileName()->nameEdit();
    const QString format = page->outFileName()->formatCombo()->currentData().toString();
    // This is the video's output path, built from the settings folder, the taken name and the
    // chosen format; a folder is made there.
    const QString taken = QStringLiteral("%1/%2.%3").arg(SettingsProvider::instance()->folder(), kTakenName, format);
    if (!expect(QDir().mkpath(taken), "the folder in the video's place cannot be made"))
        return false;
    // The name typed over the one offered.
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, kTakenName);
    if (!click(page->composeButton())
        || !waitUntil([this] { return m_readyMessages > 0 || !m_messages.isEmpty(); }, kComposeLimitMs,
                      "no message tells of the failure")
        || !expect(m_readyMessages == 0, "a video was made in a folder's place"))
        return false;
    // takeFirst removes the message, so later checks of m_messages see only new ones.
    m_report[QStringLiteral("creationError")] = m_messages.takeFirst();
    // Back to the name the program offers.
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    return expect(name->text().isEmpty(), "the typed name stays") && waitForIdle();
}

bool ScriptedUser::compose(MainWindow* window)
{
    begin("compose", kComposeLimitMs);
    ProjectPage* page = window->projectPage();
    // composerFinished hands over the output path, which the history and report steps use
    // afterwards.
    connect(page, &ProjectPage::composerFinished, this, [this](const QString& file) { m_composedFile = file; });
    // The slide order is saved before composing, to compare with the project reopened from
    // history.
    m_slidesBeforeCompose = photoFiles(*window->project());
    // The progress box must be visible as soon as the click returns.
    if (!click(page->composeButton()) || !expect(window->progressBox()->isVisible(), "no progress shows")
        || !waitUntil([this] { return m_readyMessages > 0 || !m_messages.isEmpty(); }, kComposeLimitMs,
                      "the video is not ready"))
        return false;
    if (!expect(m_messages.isEmpty(), "a message instead of the video")
        || !expect(QFileInfo::exists(m_composedFile), "the composed video is not there"))
        return false;
    // What the close would do now: a composed, unchanged project leaves no autosave.
    page->saveToLatest();
    return expect(QDir(AppPaths::latestDir()).isEmpty(), "the composed project was autosaved")
        && waitForIdle();
}

bool ScriptedUser::openFromHistory(MainWindow* window)
{
    begin("the history lists the video", kStepLimitMs);
    if (!click(window->header()->historyButton()) || !waitForPage(MainWindow::HistoryPageIndex))
        return false;
    HistoryPage::RowWidget* row = nullptr;
    const QString composed = m_composedFile;
    // The lambda sets row by reference. It scans every button and keeps the last visible row whose
    // file name matches.
    if (!waitUntil(
            [&row, window, composed] {
                // Rows have no meta-object of their own.
                const QList<CButton*> buttons = window->historyPage()->findChildren<CButton*>();
                for (CButton* button : buttons) {
                    auto* candidate = dynamic_cast<HistoryPage::RowWidget*>(button);
                    if (candidate && candidate->isVisible() && candidate->fileName() == composed)
                        row = candidate;
                }
                return row != nullptr;
            },
            kStepLimitMs, "no row of the history names the video"))
        return false;
    if (!expect(row->nameLabel()->text() == QFileInfo(composed).fileName(), "the row shows another name")
        || !expect(row->resolutionLabel()->text() == window->project()->resolution.toString(),
                   "the row shows another size"))
        return false;

    begin("open the project from the history", kStepLimitMs);
    CButton* open = window->historyPage()->footer()->openButton;
    // A row is chosen, not clicked.
    deliverClick(row);
    // A chosen row is checked, and that enables the open button; both are waited for before open
    // is clicked.
    if (!waitUntil([row, open] { return row->isChecked() && open->isEnabled(); }, kStepLimitMs,
                   "the row is not chosen")
        || !click(open))
        return false;
    return waitForPage(MainWindow::ProjectPageIndex) && waitForIdle()
        && expect(window->project()->file_name == composed, "another project opened")
        && expect(photoFiles(*window->project()) == m_slidesBeforeCompose, "the opened project has other slides");
}

bool ScriptedUser::playSecondRun()
{
    begin("the project of the first run", kStepLimitMs);
    // Reopened from the autosave, its music prepared again.
    return waitForPage(MainWindow::ProjectPageIndex) && waitForIdle();
}

void ScriptedUser::noteFacts(MainWindow* window)
{
    // The facts are read from the project page's project and widgets, then stored in the report
    // with the app's folders.
    const ProjectFile& project = *window->projectPage()->project();
    ProjectPage* page = window->projectPage();
    const QRect geometry = window->geometry();
    m_report[QStringLiteral("page")] = window->pages()->currentIndex();
    m_report[QStringLiteral("slides")] = toJson(photoFiles(project));
    m_report[QStringLiteral("slideRows")] = page->slidesView()->model()->rowCount();
    m_report[QStringLiteral("transitions")] = transitions(project);
    m_report[QStringLiteral("captions")] = toJson(captions(project));
    m_report[QStringLiteral("music")] = toJson(trackFiles(page->audioBox()->model()->tracks()));
    m_report[QStringLiteral("projectMusic")] = toJson(trackFiles(project.audio_files));
    // Resolution and fps are taken as the video settings controls show them, not from the project.
    m_report[QStringLiteral("resolution")] = page->videoSettingsBox()->resolutionRow()->control()->resolution();
    m_report[QStringLiteral("fps")] = page->videoSettingsBox()->fpsRow()->control()->fps();
    m_report[QStringLiteral("geometry")] = QJsonArray{geometry.x(), geometry.y(), geometry.width(), geometry.height()};
    const QRect screen = window->screen()->availableGeometry();
    m_report[QStringLiteral("screen")] = QJsonArray{screen.x(), screen.y(), screen.width(), screen.height()};
    m_report[QStringLiteral("composedFile")] = m_composedFile;
    m_report[QStringLiteral("history")] = toJson(historyFiles(*m_app->historyModel()));
    m_report[QStringLiteral("tempFolder")] = m_app->tempFolder();
    m_report[QStringLiteral("cacheRoot")] = AppPaths::tempCacheDir();
    m_report[QStringLiteral("latestFolder")] = AppPaths::latestDir();
}

bool ScriptedUser::writeReport()
{
    m_report[QStringLiteral("run")] = m_options.run;
    // failedStep stays empty on success, so a report with a value there marks a failed run.
    m_report[QStringLiteral("failedStep")] = m_failed ? QString::fromUtf8(m_step) : QString();
    m_report[QStringLiteral("messages")] = toJson(m_messages);
    m_report[QStringLiteral("startScreenShownMs")] = m_startScreenShownMs;
    m_report[QStringLiteral("mainWindowShownMs")] = m_mainWindowShownMs;
    QFile file(m_options.reportFile);
    // Truncate replaces any earlier report; writing zero bytes also counts as a failure.
    return expect(file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                      && file.write(QJsonDocument(m_report).toJson()) > 0,
                  "the report cannot be written");
}

bool ScriptedUser::closeWindow(MainWindow* window)
{
    // Waiting for idle first matters because the dimming takes clicks until it has faded.
    begin("close the window", kStepLimitMs);
    // The loop ends with the last window; the watchdog stays on until the program is over.
    return waitForIdle() && click(window->titleBar()->closeButton());
}
