/*
 * Lays out the project page: a left column with the slide list, its header, the for-all bar and
 * the output name, a bar of selection actions, and a right column with the preview, music, video
 * settings and the preview and create buttons. setProject hands the current ProjectFile to each
 * part. compose() writes the project to a JSON request file and runs a Composer on it, holding the
 * request back until a composition still running has ended. Message boxes and the default-name
 * clock go through replaceable statics. A caption page covers the left part while shown and
 * disables the right-hand controls.
 */
#include "pages/ProjectPage.h"

#include "app/Composer.h"
#include "app/DroppedFiles.h"
#include "app/HistoryModel.h"
#include "app/SettingsProvider.h"
#include "app/audio/AudioFilesController.h"
#include "model/AppPaths.h"
#include "model/ProjectFile.h"
#include "model/ProjectItem.h"
#include "model/ProjectItemColor.h"
#include "model/ProjectItemSimple.h"
#include "model/picture/ImageLoader.h"
#include "pages/AudioBox.h"
#include "pages/ElasticSpacer.h"
#include "pages/InterfaceText.h"
#include "pages/PageServices.h"
#include "pages/PhotoCheck.h"
#include "pages/ProjectPageForAllActions.h"
#include "pages/ProjectPageOutFileName.h"
#include "pages/ProjectPageSelectionActions.h"
#include "pages/ProjectPageSlideList.h"
#include "pages/ProjectPageSlidesHeader.h"
#include "pages/ProjectPageSlidesView.h"
#include "pages/ProjectPageVideoSettingsBox.h"
#include "pages/StyleIds.h"
#include "pages/TextPage.h"
#include "pages/VideoPlayerWidget.h"
#include "platform/Reason.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CComboBase.h"
#include "uilib/controls/CLinEdit.h"
#include "uilib/controls/CPanel.h"
#include "uilib/style/CStyle.h"
#include "uilib/style/Cpalette.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLocale>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The left and the right column share the page's width by these.
constexpr int kLeftStretch = 10;
constexpr int kRightStretch = 6;
// Indices in m_columns, by the order buildLayout adds them: left layout 0, selection actions 1,
// spacer 2, right layout 3.
enum { LeftColumn = 0, RightColumn = 3 };

ProjectPage::Messages& messages()
{
    // Empty until setMessages fills it; each empty slot means the PageServices dialog is used.
    static ProjectPage::Messages messages;
    return messages;
}

ProjectPage::Clock& nameClock()
{
    // An empty clock means the current date and time name new videos.
    static ProjectPage::Clock clock;
    return clock;
}

// The folder, else the nearest one above it that is there: where a file could not be made.
QString existingFolder(QString folder)
{
    // Walks up parent paths until one is a directory or the path stops changing at its root; e.g.
    // /data/a/new/sub with only /data/a present gives /data/a.
    while (!QFileInfo(folder).isDir() && QFileInfo(folder).path() != folder)
        folder = QFileInfo(folder).path();
    return folder;
}

} // namespace

void ProjectPage::setMessages(const Messages& replacement)
{
    messages() = replacement;
}

void ProjectPage::setClock(Clock replacement)
{
    nameClock() = std::move(replacement);
}

bool ProjectPage::confirmClearProject()
{
    if (messages().confirmClearProject)
        return messages().confirmClearProject();
    return PageServices::current().confirmClearProject();
}

bool ProjectPage::confirmReplaceFile(const QString& path)
{
    if (messages().confirmReplaceFile)
        return messages().confirmReplaceFile(path);
    return PageServices::current().confirmReplaceFile(path);
}

bool ProjectPage::confirmOtherVideoFolder(const QString& missing, const QString& other)
{
    if (messages().confirmOtherVideoFolder)
        return messages().confirmOtherVideoFolder(missing, other);
    return PageServices::current().confirmOtherVideoFolder(missing, other);
}

void ProjectPage::showNoImagesInFolder()
{
    if (messages().showNoImagesInFolder)
        return messages().showNoImagesInFolder();
    PageServices::current().showNoImagesInFolderMessage();
}

void ProjectPage::showPhotosNotAdded(const QStringList& notAdded)
{
    if (messages().showPhotosNotAdded)
        return messages().showPhotosNotAdded(notAdded);
    PageServices::current().showPhotosNotAddedMessage(notAdded);
}

void ProjectPage::showMissingFiles(const QStringList& files)
{
    // An empty list shows nothing, even when a replacement is installed.
    if (files.isEmpty())
        return;
    if (messages().showMissingFiles)
        return messages().showMissingFiles(files);
    PageServices::current().showMissingFilesMessage(files);
}

void ProjectPage::showCreationError(const QString& error)
{
    if (messages().showCreationError)
        return messages().showCreationError(error);
    PageServices::current().showSlideshowCreationError(error);
}

// Uses the service's history model and an empty request folder, so requests go to the service's
// temp folder.
ProjectPage::ProjectPage(QWidget* parent)
    : ProjectPage(PageServices::current().historyModel(), QString(), parent)
{
}

ProjectPage::ProjectPage(HistoryModel* history, const QString& requestFolder, QWidget* parent)
    : CWidgetBase(parent)
    , m_history(history)
    , m_requestFolder(requestFolder)
{
    // Order matters: buildLayout makes the parts that connectParts wires, and the caption page and
    // the composer must exist before their signals are connected.
    buildLayout();
    // Made after the layout's widgets, so as a later sibling it is drawn above them once
    // placeCaptionPage sizes it.
    m_captionPage = new TextPage(this);
    m_captionPage->hide();
    m_composer = new Composer(this);
    connectParts();
    m_slides->rebuild();
}

ProjectPage::~ProjectPage() = default;

void ProjectPage::buildLayout()
{
    // The bottom margin gives way down to half on a small screen, where every control still shows whole.
    QVBoxLayout* outer = ensureVBoxLayout(this, QMargins(16, 0, 16, 0), 0);
    m_columns = new QHBoxLayout;
    m_columns->setContentsMargins(0, 0, 0, 0);
    m_columns->setSpacing(0);
    outer->addLayout(m_columns, 1);
    outer->addItem(new ElasticSpacer(8, 16, Qt::Vertical));

    // The preview panel first: the other parts reach it through the page.
    m_preview = new VideoPlayerWidget(this);

    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    left->addSpacing(16);
    m_listPanel = new CPanel(StyleKind::Panel, this);
    const int radius = currentPalette()->metric(23);
    m_listPanel->setRadius({radius, radius, radius, radius});
    m_listPanel->setBorderWidths(QMargins(1, 1, 1, 1));
    QVBoxLayout* list = ensureVBoxLayout(m_listPanel);
    m_header = new SlidesHeader(m_listPanel);
    m_view = new SlidesView(this);
    m_slides = new SlideList(m_view, m_header, m_preview, this);
    list->addWidget(m_header);
    list->addWidget(m_view, 1);
    left->addWidget(m_listPanel, 1);
    m_forAll = new ForAllActions(this);
    left->addWidget(m_forAll);
    // buttonsGap itself goes above the right column's buttons, and a slave made from it fills the
    // same place in the left column above the output name.
    auto* buttonsGap = new ElasticSpacer(4, 24, Qt::Vertical);
    left->addItem(buttonsGap->createSlave(left));
    // No parent: addLayout below makes it a child layout of the left column.
    m_outFileName = new OutFileName();
    left->addLayout(m_outFileName);

    m_selectionActions = new SelectionActions(this);
    m_videoSettings = new VideoSettingsBox(this);
    m_previewButton = new CButton(StyleKind::AccentButton56, QStringLiteral(":/start-preview.svg"), this);
    m_composeButton = new CButton(StyleKind::GreenButton56, QStringLiteral(":/compose.svg"), this);

    // The preview and the music take no stretch: a stretch would share the column's height by the
    // stretch alone, down to their least heights, however much room there is. So they keep their
    // preferred heights where the page has room for them, give way with the gaps below, and share
    // what is left above.
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(m_preview);
    right->addItem(new ElasticSpacer(4, 8, Qt::Vertical));
    m_audioBox = new AudioBox(m_preview, this);
    right->addWidget(m_audioBox);
    right->addItem(new ElasticSpacer(4, 16, Qt::Vertical));
    right->addWidget(m_videoSettings);
    right->addItem(buttonsGap);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    buttons->addWidget(m_previewButton);
    buttons->addWidget(m_composeButton);
    right->addLayout(buttons);

    // Only the two columns get stretch; balanceColumns later replaces these factors with pixel
    // widths.
    m_columns->addLayout(left, kLeftStretch);
    m_columns->addLayout(m_selectionActions);
    m_columns->addItem(new ElasticSpacer(0, 16, Qt::Horizontal));
    m_columns->addLayout(right, kRightStretch);
}

QSize ProjectPage::sizeHint() const
{
    const QSize hint = CWidgetBase::sizeHint();
    const QMargins margins = layout()->contentsMargins();
    int fixed = margins.left() + margins.right();
    // Widens the hint so each stretched column gets its preferred width at the 10:6 ratio:
    // perStretch is the largest width per stretch unit, rounded up; e.g. left 500 and right 420
    // give 50 and 70, so 16 × 70 = 1120 plus the fixed widths and margins.
    int stretches = 0;
    int perStretch = 0;
    for (int i = 0; i < m_columns->count(); ++i) {
        const int width = m_columns->itemAt(i)->sizeHint().width();
        // Only indices 0 and 3 carry stretch; the selection bar and the spacer count at their
        // preferred widths.
        const int stretch = i == LeftColumn ? kLeftStretch : i == RightColumn ? kRightStretch : 0;
        if (stretch == 0) {
            fixed += width;
            continue;
        }
        stretches += stretch;
        perStretch = std::max(perStretch, (width + stretch - 1) / stretch);
    }
    // The height is kept as CWidgetBase gives it.
    return QSize(std::max(hint.width(), fixed + stretches * perStretch), hint.height());
}

void ProjectPage::connectParts()
{
    // On each resize the caption page follows the selection bar, and the column widths are shared
    // again.
    connect(this, &CWidgetBase::resized, this, &ProjectPage::placeCaptionPage);
    connect(this, &CWidgetBase::resized, this, &ProjectPage::balanceColumns);
    // The header's column widths drive the for-all bar and the rows, so both follow each header
    // resize.
    connect(m_header, &CWidgetBase::resized, this, &ProjectPage::shareColumns);
    connect(m_captionPage, &CWidgetBase::visibilityChanged, this, &ProjectPage::onCaptionPageVisibilityChanged);
    connect(m_captionPage, &TextPage::previewChanged, m_preview, &VideoPlayerWidget::showImage);
    connect(m_captionPage, &TextPage::transitionChanged, m_preview, &VideoPlayerWidget::playPreview);
    connect(m_preview, &VideoPlayerWidget::durationChanged, m_videoSettings, &VideoSettingsBox::setTotalDuration);
    connect(m_composer, &Composer::finished, this, &ProjectPage::onComposerFinished);
    connect(m_composer, &Composer::canceled, this, &ProjectPage::onComposerCanceled);
    connect(m_composer, &Composer::failed, this, &ProjectPage::onComposerFailed);
    connect(m_composer, &Composer::progress, this, &ProjectPage::composerProgressChanged);
    connect(m_previewButton, &CButton::clicked, this, &ProjectPage::playFullPreview);
    connect(m_composeButton, &CButton::clicked, this, &ProjectPage::compose);
    connect(m_outFileName->nameEdit(), &QLineEdit::textEdited, this, &ProjectPage::storeOutputName);
    // Rows are created as they scroll into view.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, m_slides, &SlideList::createVisibleRows);
    connect(m_slides, &SlideList::countChanged, this, &ProjectPage::updateActionStates);
    connect(m_slides, &SlideList::selectionStatesChanged, this, &ProjectPage::updateSelectionActions);
    connect(m_slides, &SlideList::captionRequested, this, &ProjectPage::editCaption);
}

void ProjectPage::balanceColumns()
{
    // The right column keeps its preferred width, more than its share, while the left one keeps
    // its own in what is left.
    int both = m_columns->geometry().width();
    // Takes the preferred widths of the selection bar and the spacer away, leaving the width the
    // two columns share.
    for (int i = LeftColumn + 1; i < RightColumn; ++i)
        both -= m_columns->itemAt(i)->sizeHint().width();
    // With no width to share, as before the first layout, the stretches stay as they are.
    if (both <= 0)
        return;
    // right is at least its 6/16 share, and grows up to its preferred width while the left keeps
    // its own; e.g. both 1000, left 500, right 450: share 375, min(450, 500) = 450, so stretches
    // 550 and 450, which the layout treats as pixel proportions.
    const int share = both * kRightStretch / (kLeftStretch + kRightStretch);
    const int left = m_columns->itemAt(LeftColumn)->sizeHint().width();
    const int right = std::max(share, std::min(m_columns->itemAt(RightColumn)->sizeHint().width(), both - left));
    m_columns->setStretch(LeftColumn, both - right);
    m_columns->setStretch(RightColumn, right);
}

void ProjectPage::placeCaptionPage()
{
    const QRect bar = m_selectionActions->geometry();
    // Covers the page from its left edge through the selection bar at full height, leaving the
    // right column visible.
    m_captionPage->setGeometry(0, 0, bar.x() + bar.width(), height());
}

ProjectFile* ProjectPage::project() const
{
    return m_project;
}

void ProjectPage::setProject(ProjectFile* project, bool isNew)
{
    AudioFilesController* audio = m_preview->audioFiles();
    // Drops the previous import connections before connecting again, so each import signal reaches
    // the page once.
    disconnect(audio, nullptr, this, nullptr);
    m_project = project;
    if (isNew)
        audio->setTracks({});
    if (project) {
        // The whole name before the extension: "trip.2024.mp4" is "trip.2024".
        m_outFileName->setName(QFileInfo(project->file_name).completeBaseName());
        m_outFileName->formatCombo()->setCurrentDataSilently(project->format);
    }
    connect(audio, &AudioFilesController::importStarted, this, &ProjectPage::importAudioStarted);
    connect(audio, &AudioFilesController::importProgressChanged, this, &ProjectPage::importAudioProgressChanged);
    connect(audio, &AudioFilesController::importFinished, this, &ProjectPage::importAudioFinished);
    m_captionPage->setProject(project);
    m_videoSettings->setProject(project);
    m_audioBox->setProject(project);
    m_forAll->setProject(project);
    m_preview->setProject(project);
    m_slides->setProject(project);
    // The list is rebuilt after every part has the project, including when it is null.
    m_slides->rebuild();
    if (project)
        showMissingFiles(project->missingFiles());
}

void ProjectPage::compose()
{
    // A video needs at least two slides; updateComposeButton keeps the button disabled below that
    // too.
    if (!m_project || m_project->itemCount() <= 1)
        return;
    m_preview->stop();
    QString name = m_outFileName->name();
    // No name typed: a dated default is set and read back from the edit.
    if (name.isEmpty()) {
        assignDefaultName();
        name = m_outFileName->nameEdit()->text();
    }
    const QString folder = folderToCompose();
    // Empty when the chosen folder is gone and the user declined the desktop folder.
    if (folder.isEmpty())
        return;
    const QString format = m_outFileName->formatCombo()->currentData().toString();
    const QString output = outputPath(folder, name, format);
    // A reopened project keeps its video's name, and a typed name may be taken: a file is
    // replaced only when the user says so.
    if (QFileInfo(output).isFile() && !confirmReplaceFile(output))
        return;
    // Reported again before the run, as files may have gone since the project was opened.
    showMissingFiles(m_project->missingFiles());
    const QString request = writeRequest(output, format);
    // Empty when the request could not be written; the error has already been shown.
    if (request.isEmpty())
        return;
    emit composerStarted();
    // A new account may have no desktop folder yet.
    QDir().mkpath(folder);

    // Held on the page rather than passed to the composer, so a second compose() before the
    // running one ends replaces them and only the newest request runs.
    m_pendingOutput = output;
    m_pendingRequest = request;
    // A running composition ends first; its end starts this one.
    if (m_composer->isRunning()) {
        m_composer->cancel();
        return;
    }
    startPendingRun();
}

QString ProjectPage::writeRequest(const QString& output, const QString& format)
{
    const QString folder = requestFolder();
    // Each request gets its own file name from a new UUID.
    const QString request = QStringLiteral("%1/%2.json").arg(folder, QUuid::createUuid().toString());
    // The project is saved with this run's output path and format; both are put back only when
    // saving fails.
    const QString keptOutput = std::exchange(m_project->file_name, output);
    const QString keptFormat = std::exchange(m_project->format, format);
    // Zero means saved; any other value is an error code that Reason::writeProblem turns into
    // text.
    const int error = m_project->saveDirect(request);
    if (!error)
        return request;
    m_project->file_name = keptOutput;
    m_project->format = keptFormat;
    showCreationError(
        Reason(Reason::RequestNotWritten, {QDir::toNativeSeparators(existingFolder(folder)), Reason::writeProblem(error)})
            .text());
    return QString();
}

bool ProjectPage::startPendingRun()
{
    if (m_pendingRequest.isEmpty())
        return false;
    // Taken first: a helper that cannot start reports it from within run().
    const QString request = std::exchange(m_pendingRequest, QString());
    m_composer->setOutputFile(std::exchange(m_pendingOutput, QString()));
    m_composer->run(request);
    // True tells the end handlers that a held request took over, so they emit nothing.
    return true;
}

void ProjectPage::onComposerFinished(const QString& file, const QStringList& notices)
{
    // The end of a run replaced by a newer one.
    if (startPendingRun())
        return;
    // Only a real end is added to the history and gives the next video a fresh default name.
    if (m_history && m_project)
        m_history->addProject(m_project);
    assignDefaultName();
    if (m_project)
        m_lastComposedHash = m_project->contentHash();
    emit composerFinished(file, notices);
}

void ProjectPage::onComposerFailed(const QString& error)
{
    if (startPendingRun())
        return;
    // Emitted with an empty file before the error is shown.
    emit composerFinished(QString());
    showCreationError(error);
}

void ProjectPage::onComposerCanceled()
{
    if (startPendingRun())
        return;
    emit composerFinished(QString());
}

void ProjectPage::cancelComposer()
{
    // The held request is dropped first: otherwise the canceled handler would start it.
    m_pendingRequest.clear();
    m_pendingOutput.clear();
    if (m_composer->isRunning())
        m_composer->cancel();
}

void ProjectPage::pauseComposer(bool paused)
{
    // Ignored while nothing runs.
    if (!m_composer->isRunning())
        return;
    if (paused)
        m_composer->pause();
    else
        m_composer->resume();
}

void ProjectPage::cancelAudioImport()
{
    m_preview->audioFiles()->cancelImport();
}

QString ProjectPage::outputPath(const QString& name, const QString& format) const
{
    const SettingsProvider* settings = SettingsProvider::instance();
    // Without settings the home folder is used.
    return outputPath(settings ? settings->folder() : QDir::homePath(), name, format);
}

QString ProjectPage::outputPath(const QString& folder, const QString& name, const QString& format)
{
    // E.g. folder /videos, name clip, format mp4 gives /videos/clip.mp4, with backslashes on
    // Windows.
    return QDir::toNativeSeparators(QStringLiteral("%1/%2.%3").arg(folder, name, format));
}

QString ProjectPage::folderToCompose()
{
    const SettingsProvider* settings = SettingsProvider::instance();
    // Without settings the home folder is returned without any check.
    if (!settings)
        return QDir::homePath();
    const QString folder = settings->folder();
    const QString desktop = SettingsProvider::defaultFolder();
    // A chosen folder that is gone (a drive unplugged, a share not mounted) is not made anew
    // where it was; only the desktop folder is.
    if (QFileInfo(folder).isDir() || QDir::cleanPath(folder) == QDir::cleanPath(desktop))
        return folder;
    // Declined: empty, and compose() stops.
    return confirmOtherVideoFolder(folder, desktop) ? desktop : QString();
}

QString ProjectPage::requestFolder() const
{
    // A folder given at construction wins over the service's temp folder.
    if (!m_requestFolder.isEmpty())
        return m_requestFolder;
    return PageServices::current().tempFolder();
}

void ProjectPage::storeOutputName()
{
    const QString name = m_outFileName->name();
    // An empty name is not stored, so the previous file name stays.
    if (!m_project || name.isEmpty())
        return;
    // Built on the settings folder; compose() builds its own path from folderToCompose.
    m_project->file_name = outputPath(name, m_project->format);
}

void ProjectPage::assignDefaultName()
{
    if (!m_project)
        return;
    const QDateTime now = nameClock() ? nameClock()() : QDateTime::currentDateTime();
    // QLocale::c keeps the stamp's form independent of the user's locale: the prefix, then
    // year-month-day, an underscore and hour, minute and second.
    const QString name = interfaceText(TextId::DefaultNamePrefix)
                         + QLocale::c().toString(now, QStringLiteral("yyyy-MM-dd_HHmmss"));
    m_project->name = name;
    m_outFileName->setName(name);
    m_project->file_name = outputPath(name, m_project->format);
}

bool ProjectPage::saveToLatest()
{
    // Content unchanged since the last composition needs no restoring.
    const bool composed = m_project && !m_lastComposedHash.isEmpty() && m_project->contentHash() == m_lastComposedHash;
    // No project, fewer than two slides, or already composed: the latest folder is emptied and
    // true returned.
    if (!m_project || m_project->itemCount() <= 1 || composed) {
        AppPaths::clearDir(AppPaths::latestDir());
        return true;
    }
    // Otherwise the save's own result is returned.
    return m_project->saveAsLatest();
}

void ProjectPage::playFullPreview()
{
    // The music player is stopped before the whole-video preview plays.
    m_preview->audioFiles()->stop();
    m_preview->playPreview(-1, QString(), false);
}

void ProjectPage::editCaption(ProjectItem* item)
{
    m_preview->audioFiles()->stop();
    m_captionPage->setItem(item);
    // Placed before showing, so it opens at the page's current size.
    placeCaptionPage();
    // Its own animation, the one its buttons hide it with.
    m_captionPage->showAnimated();
    // A null item or project shows the page but nothing in the preview.
    if (!item || !m_project)
        return;
    const int index = m_project->indexOf(item);
    const QString number = m_project->itemNumberText(item);
    // Only a slide with caption text and a non-zero transition plays its caption preview; the
    // slide is shown in either case.
    if (!item->text().text.isEmpty() && item->text().transition != 0)
        m_preview->playPreview(index, number, true);
    m_preview->showSlide(index, number, true, false);
}

void ProjectPage::onCaptionPageVisibilityChanged(bool visible)
{
    const bool enabled = !visible;
    m_audioBox->setEnabled(enabled);
    m_videoSettings->setEnabled(enabled);
    m_previewButton->setEnabled(enabled);
    updateComposeButton();
    m_preview->setActionsEnabled(enabled);
    m_preview->setMusicEnabled(enabled);
    // The preview stays enabled while a single slide's caption is edited; it is disabled only when
    // the caption page edits all slides.
    m_preview->setEnabled(enabled || !m_captionPage->isEditingAllSlides());
    emit editTextVisibilityChanged(visible);
}

void ProjectPage::updateComposeButton()
{
    const int count = m_project ? m_project->itemCount() : 0;
    // Needs at least two slides and no caption page shown.
    m_composeButton->setEnabled(count > 1 && !m_captionPage->isVisible());
}

void ProjectPage::shareColumns()
{
    m_forAll->setColumnWidths(m_header->columnWidths());
    m_slides->takeColumnWidths();
}

void ProjectPage::updateTexts()
{
    m_selectionActions->updateTexts();
    m_forAll->updateTexts();
    m_outFileName->updateTexts();
    m_captionPage->updateTexts();
    m_preview->updateTexts();
    m_audioBox->updateTexts();
    m_videoSettings->updateTexts();
    m_previewButton->setText(interfaceText(TextId::Preview));
    m_composeButton->setText(interfaceText(TextId::Create));
    m_header->updateTexts();
    // New texts can change the header's column widths, so they are shared again after the header's
    // texts change.
    shareColumns();
    m_slides->updateTexts();
    updateActionStates();
}

void ProjectPage::addImageFiles(const QStringList& paths, int row)
{
    if (!m_project)
        return;
    // Folders are walked here, sub-folders included, each once.
    QStringList files;
    const QStringList suffixes = supportedImageSuffixes();
    for (const QString& path : paths)
        files += filesFromUrl(QUrl::fromLocalFile(path), suffixes);
    if (files.isEmpty()) {
        // Nothing matched: a message, and the project is left unchanged.
        showNoImagesInFolder();
        return;
    }
    // Blocks while each file's header is read in parallel.
    const PhotoCheck check(files);
    // After the caller's own steps: the main window shows the page first, a drop ends first.
    if (!check.notAdded.isEmpty())
        QTimer::singleShot(0, this, [notAdded = check.notAdded] { showPhotosNotAdded(notAdded); });
    QList<ProjectItem*> items;
    for (const QString& file : check.readable)
        m_project->collectImageItems(file, m_project->defaultTime_ms, m_project->defaultTransition, items);
    if (items.isEmpty())
        return;
    for (ProjectItem* item : items) {
        // Only ProjectItemSimple items take the default motion; other item kinds keep their own.
        if (auto* photo = dynamic_cast<ProjectItemSimple*>(item))
            photo->setMotion(m_project->defaultMotion);
    }
    m_slides->insertSlides(items, row);
    // The list scrolls to the last slide inserted.
    m_slides->scrollToSlide(items.last());
}

void ProjectPage::addColorSlide(int backgroundIndex)
{
    if (!m_project)
        return;
    ProjectItem* item = ProjectFile::createColorItem(backgroundIndex, m_project->defaultTime_ms,
                                                     m_project->defaultTransition);
    // Color slides go at the end of the list.
    m_slides->insertSlides({item}, m_project->itemCount());
    m_slides->scrollToSlide(item);
}

void ProjectPage::clearSlideList()
{
    // Nothing is cleared without a project, nor unless the user agrees.
    if (!m_project || !confirmClearProject())
        return;
    m_slides->clear();
}

void ProjectPage::updateActionStates()
{
    const int count = m_project ? m_project->itemCount() : 0;
    // Shuffling and both sorts need at least three slides.
    m_selectionActions->shuffleButton()->setEnabled(count > 2);
    m_selectionActions->sortByNameButton()->setEnabled(count > 2);
    m_selectionActions->sortByDateButton()->setEnabled(count > 2);
    // The for-all bar decides its clear button from the count.
    m_forAll->updateClearButton(count);
    updateComposeButton();
}

void ProjectPage::updateSelectionActions(bool up, bool down, bool duplicate, bool rotate)
{
    // Each move, duplicate and rotate button follows the state the slide list reports for the
    // current selection.
    m_selectionActions->upButton()->setEnabled(up);
    m_selectionActions->downButton()->setEnabled(down);
    m_selectionActions->duplicateButton()->setEnabled(duplicate);
    m_selectionActions->rotateButton()->setEnabled(rotate);
}
