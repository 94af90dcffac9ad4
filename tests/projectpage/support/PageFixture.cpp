/*
 * Runs page tests inside private folders and a CApplicaiton whose settings file lives in a
 * temporary folder, and builds each test's page over a project made from a slide string.
 * testSettings() points at those settings only while runPageTestMain runs its test, and
 * PageFixture writes its videos folder into them, so a fixture must be made inside that run.
 * RecordedMessages swaps the page's message hooks for recorders while it lives.
 */
#include "support/PageFixture.h"

#include "support/AppTestSupport.h"

#include "app/HistoryModel.h"
#include "app/SettingsProvider.h"
#include "app/audio/Mp3.h"
#include "model/ProjectFile.h"
#include "model/ProjectItemColor.h"
#include "model/ProjectItemFirst.h"
#include "model/ProjectItemSimple.h"
#include "model/SlideInterfaces.h"
#include "pages/ProjectPageSlidesView.h"
#include "pages/VideoPlayerWidget.h"
#include "resources/Resources.h"
#include "support/FakeAudioPlayer.h"
#include "uilib/shell/CApplicaiton.h"

#include <QDir>
#include <QFileInfo>

namespace {

SettingsProvider* s_settings = nullptr;

} // namespace

SettingsProvider* testSettings()
{
    return s_settings;
}

int runPageTestMain(int argc, char** argv, int (*run)(int, char**))
{
    PrivateFolders folders;
    if (!folders.isValid())
        return 1;
    // Set before the application object is made, as Qt requires for this attribute, fixing the DPI
    // at 96 whatever the screen.
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
    CApplicaiton app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ty_projectpage_test"));
    QTemporaryDir settingsFolder;
    SettingsProvider settings(settingsFolder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat,
                              nullptr);
    app.setSettings(&settings);
    s_settings = &settings;
    initSlideshowResources();
    const int result = run(argc, argv);
    // Cleared before settings leaves scope, so neither testSettings() nor the application keeps a
    // pointer to it; settings, declared after app, is destroyed before it.
    s_settings = nullptr;
    app.setSettings(nullptr);
    return result;
}

RecordedMessages::RecordedMessages()
{
    ProjectPage::Messages replacement;
    // Each hook counts or records its arguments and returns the answer field as it is at call
    // time, so a test can change an answer after construction. The hooks capture this, so the
    // object must outlive their use.
    replacement.confirmClearProject = [this] {
        ++clearQuestions;
        return clearAnswer;
    };
    replacement.confirmReplaceFile = [this](const QString& path) {
        replaceQuestions.append(path);
        return replaceAnswer;
    };
    replacement.confirmOtherVideoFolder = [this](const QString& missing, const QString& other) {
        otherFolderQuestions.append({missing, other});
        return otherFolderAnswer;
    };
    replacement.showNoImagesInFolder = [this] { ++noImages; };
    replacement.showPhotosNotAdded = [this](const QStringList& notAdded) { photosNotAdded.append(notAdded); };
    replacement.showMissingFiles = [this](const QStringList& files) { missing.append(files); };
    replacement.showCreationError = [this](const QString& error) { errors.append(error); };
    ProjectPage::setMessages(replacement);
}

RecordedMessages::~RecordedMessages()
{
    ProjectPage::setMessages({});
}

PageFixture::PageFixture(const QString& slides, bool bind)
    : m_history(std::make_unique<HistoryModel>())
    , m_project(std::make_unique<ProjectFile>(3000))
{
    // Needs testSettings() to be non-null, that is, a fixture made inside runPageTestMain's run.
    QDir().mkpath(m_dir.filePath(QStringLiteral("videos")));
    testSettings()->setFolder(m_dir.filePath(QStringLiteral("videos")));
    m_project->format = QStringLiteral("webm");
    m_project->file_name = m_dir.filePath(QStringLiteral("videos/start.webm"));
    QList<ProjectItem*> items;
    for (int i = 0; i < slides.size(); ++i) {
        const QString name = QString::number(i + 1);
        // With the default "ppcpp": photos 1.jpg and 2.jpg, a colour item made with index 3, then
        // photos 4.jpg and 5.jpg, each 3000 long.
        if (slides.at(i) == QLatin1Char('p'))
            items.append(new ProjectItemSimple(writeImage(name + QStringLiteral(".jpg")), 3000, 0));
        else
            items.append(ProjectFile::createColorItem(i + 1, 3000, 0));
    }
    m_project->insertItems(items, -1);
    m_page = std::make_unique<ProjectPage>(m_history.get(), m_dir.path(), nullptr);
    m_page->previewPanel()->setMusicPlayerFactory([](QObject* parent) { return new Mp3(new FakeAudioPlayer, parent); });
    m_page->resize(1280, 800);
    m_page->updateTexts();
    if (bind)
        m_page->setProject(m_project.get(), true);
}

PageFixture::~PageFixture()
{
    // The page goes first, while the project, history and recorded messages it was given still
    // exist.
    m_page.reset();
}

QString PageFixture::writeImage(const QString& relativePath) const
{
    // The hue comes from the path's hash, so a path keeps its colour within a run and different
    // paths mostly differ.
    return ::writeImage(m_dir.filePath(relativePath), QSize(32, 24),
                        QColor::fromHsv((qHash(relativePath) % 360), 200, 200), "JPG");
}

QString PageFixture::nameOf(const ProjectItem* item) const
{
    // The starter check comes first, so a title slide is "T" whatever else it implements. A photo
    // "1.jpg" gives "1", and anything unmatched is "?".
    if (dynamic_cast<const IStarterItem*>(item))
        return QStringLiteral("T");
    if (auto* file = dynamic_cast<const IFileSourceItem*>(item))
        return QFileInfo(file->fileName()).completeBaseName();
    if (auto* colour = dynamic_cast<const IColorBackground*>(item))
        return QString::number(colour->bgIndex());
    return QStringLiteral("?");
}

QStringList PageFixture::order() const
{
    QStringList names;
    for (const ProjectItem* item : m_project->items())
        names.append(nameOf(item));
    return names;
}

void PageFixture::select(const QList<int>& rows) const
{
    QItemSelectionModel* selection = m_page->slidesView()->selectionModel();
    selection->clearSelection();
    QItemSelection wanted;
    for (int row : rows) {
        const QModelIndex index = m_page->slidesView()->model()->index(row, 0);
        wanted.select(index, index);
    }
    // Replaces the whole selection with the given rows, column 0 of each.
    selection->select(wanted, QItemSelectionModel::Select);
}

QList<int> PageFixture::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_page->slidesView()->selectionModel()->selectedRows(0))
        rows.append(index.row());
    // Sorted ascending, whatever order the selection model lists the rows in.
    std::sort(rows.begin(), rows.end());
    return rows;
}
