/*
 * Holds a slideshow project: its settings inherited from ProjectSettings, its audio tracks and a
 * list of slide pointers that it owns and deletes. fromJson and load read the JSON document,
 * refusing it with a reason text, and toJson writes it back. save, saveDirect, contentHash and
 * saveAsLatest all serialize through toJson, so the hash is taken over the same bytes that are
 * saved. The first slide stays in place when slides are cleared, shuffled or sorted. Durations are
 * the sum of each slide's duration, computed with the project's transition time.
 */
#include "model/ProjectFile.h"

#include "model/AppPaths.h"
#include "model/picture/ImageLoader.h"
#include "model/ProjectItemColor.h"
#include "model/ProjectItemFirst.h"
#include "model/ProjectItemSimple.h"
#include "model/SlideBackground.h"
#include "platform/FileTime.h"
#include "platform/Reason.h"
#include "platform/WholeFile.h"

#include <QCollator>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

void readIntIfPresent(const QJsonObject& object, const char* key, int& field)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // An absent key leaves the field's default; a present value that is not a number reads as 0.
    if (!value.isUndefined())
        field = value.toInt();
}

// A number with a fraction: read as an int it would become 0.
bool hasFraction(const QJsonValue& value)
{
    // 29.97 truncates to 29 and differs, so it has a fraction; 30.0 does not. A string or other
    // non-number is never a double here, so it gives false.
    return value.isDouble() && std::trunc(value.toDouble()) != value.toDouble();
}

// Why a file does not open for reading: gone, no regular file, not allowed, or the system's words.
QString openProblem(const QFile& file)
{
    const QString problem = Reason::fileProblem(file.fileName());
    // A cause found from the path itself comes first; only when there is none does the system's
    // error string of the failed open go into the reason.
    return problem.isEmpty() ? Reason(Reason::CannotOpen, {file.errorString()}).text() : problem;
}

// A 64-bit decimal integer held in a JSON string, else 0.
qint64 readDecimal(const QJsonValue& value)
{
    bool ok = false;
    // A non-string value reads as an empty string, which fails to convert and gives 0.
    const qint64 number = value.toString().toLongLong(&ok, 10);
    return ok ? number : 0;
}

QList<AudioTrack> readTracks(const QJsonArray& files)
{
    QList<AudioTrack> tracks;
    for (const QJsonValue& value : files) {
        const QJsonObject file = value.toObject();
        AudioTrack track;
        track.fileName = file.value(QLatin1String("file_name")).toString();
        track.duration_ms = readDecimal(file.value(QLatin1String("duration")));
        tracks.append(track);
    }
    return tracks;
}

QJsonArray writeTracks(const QList<AudioTrack>& tracks)
{
    QJsonArray files;
    for (const AudioTrack& track : tracks) {
        QJsonObject file;
        file.insert(QLatin1String("file_name"), track.fileName);
        // Written as a decimal string, as readDecimal reads it; a string keeps all 64 bits, which
        // a JSON number held as a double does not above 2^53.
        file.insert(QLatin1String("duration"), QString::number(track.duration_ms));
        files.append(file);
    }
    return files;
}

QByteArray documentText(const QJsonObject& object)
{
    // The single serialization used for saving and hashing, so equal projects give equal bytes and
    // equal hashes.
    return QJsonDocument(object).toJson();
}

QString hashOf(const QByteArray& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

const IFileSourceItem* fileSource(const ProjectItem* item)
{
    return dynamic_cast<const IFileSourceItem*>(item);
}

QString resolvedPath(const QString& path)
{
    const QFileInfo info(path);
    // A link is replaced by its target; any other path is returned as given.
    return info.isSymLink() ? info.symLinkTarget() : path;
}

QFileInfoList imageEntries(const QString& folder)
{
    // Only files directly in the folder, in the order the file system lists them, filtered by the
    // supported image patterns.
    return QDir(folder).entryInfoList(supportedImageFilters(), QDir::Files, QDir::Unsorted);
}

// Numeric collation is not available in the C locale, so it collates as US English.
QLocale collationLocale()
{
    const QLocale locale;
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates)
                                           : locale;
}

QString nameKey(const ProjectItem* item)
{
    const IFileSourceItem* file = fileSource(item);
    // Lower-cased so that case does not affect the order; slides without a file get an empty key.
    return file ? QFileInfo(file->fileName()).fileName().toLower() : QString();
}

// Creation time in ms since the epoch, the modification time where the file
// system keeps none; the earliest value for slides without a readable file.
qint64 creationKey(const ProjectItem* item)
{
    const IFileSourceItem* file = fileSource(item);
    if (file) {
        const QDateTime time = FileTime::created(QFileInfo(file->fileName()));
        if (time.isValid())
            return time.toMSecsSinceEpoch();
    }
    return std::numeric_limits<qint64>::min();
}

} // namespace

ProjectFile::ProjectFile(int starterTime_ms, QObject* parent)
    : QObject(parent)
    , defaultText(ProjectItemSimple().text())
{
    // A time of 0 or less gives a project with no slide at all.
    if (starterTime_ms > 0)
        m_items.append(new ProjectItemFirst(starterTime_ms));
}

ProjectFile::~ProjectFile()
{
    if (m_items.isEmpty())
        return;
    // Every slide after the first is deleted, then the first.
    qDeleteAll(m_items.begin() + 1, m_items.end());
    delete m_items.first();
}

ProjectFile* ProjectFile::create(int starterTime_ms, QObject* parent)
{
    return new ProjectFile(starterTime_ms, parent);
}

ProjectFile* ProjectFile::fromJson(const QJsonObject& document, QString* why, const JsonText& text)
{
    QString ignored;
    // A reference to a local when no why is given, so the code below can write the reason without
    // testing for null.
    QString& problem = why ? *why : ignored;
    const QJsonValue resolution = document.value(QLatin1String("resolution"));
    // Only an absent key is caught here; a present value that is not a valid resolution string
    // fails the validity check below.
    if (resolution.isUndefined()) {
        problem = Reason(Reason::NoProject).text();
        return nullptr;
    }
    const QJsonValue fps = document.value(QLatin1String("fps"));
    // The fraction is checked before anything is built, and text.of quotes the value as the file
    // writes it, for example 29.970 rather than 29.97.
    if (hasFraction(fps)) {
        problem = Reason(Reason::NotWhole, {text.of({QStringLiteral("fps")}, fps), QStringLiteral("fps")}).text();
        return nullptr;
    }
    auto project = std::make_unique<ProjectFile>();
    project->name = document.value(QLatin1String("name")).toString();
    project->file_name = document.value(QLatin1String("file_name")).toString();
    project->format = document.value(QLatin1String("format")).toString();
    project->resolution = Resolution(resolution.toString());
    if (!project->resolution.isValid()) {
        const QString written =
            resolution.isString() ? resolution.toString() : text.of({QStringLiteral("resolution")}, resolution);
        problem = Reason(Reason::BadResolution, {written}).text();
        return nullptr;
    }
    project->blur_background = document.value(QLatin1String("blur_background")).toBool();
    project->scale_to_fit = document.value(QLatin1String("scale_to_fit")).toBool();
    readIntIfPresent(document, "project_loop", project->project_loop);
    readIntIfPresent(document, "defaultTime_ms", project->defaultTime_ms);
    readIntIfPresent(document, "defaultMotion", project->defaultMotion);
    readIntIfPresent(document, "defaultTransition", project->defaultTransition);
    // A document without "fps" reads as 15, not the 30 that ProjectSettings gives a new project.
    project->fps = 15;
    readIntIfPresent(document, "fps", project->fps);

    const QJsonObject audio = document.value(QLatin1String("audio")).toObject();
    project->audio_offset = audio.value(QLatin1String("offset")).toInt();
    project->audio_loop = audio.value(QLatin1String("loop")).toBool();
    project->audio_fade = audio.value(QLatin1String("fade")).toInt();
    project->audio_files = readTracks(audio.value(QLatin1String("files")).toArray());

    for (const QJsonValue& value : document.value(QLatin1String("images")).toArray()) {
        ProjectItem* item = ProjectItem::fromJson(value.toObject());
        if (!item) {
            // Slides are numbered from 1 in the reason, so a failure on the third entry names 3;
            // returning drops the unique_ptr, whose destructor deletes the slides read so far.
            problem = Reason(Reason::UnknownSlide, {QString::number(project->m_items.size() + 1)}).text();
            return nullptr;
        }
        project->m_items.append(item);
    }

    project->transition_time_ms = document.value(QLatin1String("transition_time_ms")).toInt();
    // An absent, non-numeric or zero transition time becomes 3000 ms; a negative one stays.
    if (project->transition_time_ms == 0)
        project->transition_time_ms = 3000;
    return project.release();
}

ProjectFile* ProjectFile::load(const QString& path, LoadError* error, QString* why, QJsonObject* document,
                              JsonText* text)
{
    LoadError ignored;
    LoadError& result = error ? *error : ignored;
    QString unused;
    QString& problem = why ? *why : unused;
    // A pipe would block the read for ever, a device give endless bytes.
    const QFileInfo info(path);
    // A path that does not exist falls through, so the failed open below reports why.
    if (info.exists() && !info.isFile()) {
        result = LoadError::NotFile;
        problem = Reason(Reason::NotRegularFile).text();
        return nullptr;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        result = LoadError::Unreadable;
        problem = openProblem(file);
        return nullptr;
    }
    const JsonText written(file.readAll());
    file.close();
    const QJsonDocument parsed = QJsonDocument::fromJson(written.json());
    // A top-level array passes here; its object() is empty, and fromJson then refuses it as
    // holding no project.
    if (parsed.isEmpty()) {
        result = LoadError::NotJson;
        problem = Reason(Reason::NotJson).text();
        return nullptr;
    }
    // The document and text are handed out before fromJson runs, so the caller gets them even when
    // no project results.
    if (document)
        *document = parsed.object();
    if (text)
        *text = written;
    ProjectFile* project = fromJson(parsed.object(), &problem, written);
    result = project ? LoadError::None : LoadError::NotProject;
    return project;
}

QJsonObject ProjectFile::toJson() const
{
    QJsonObject document;
    document.insert(QLatin1String("name"), name);
    document.insert(QLatin1String("file_name"), file_name);
    document.insert(QLatin1String("format"), format);
    document.insert(QLatin1String("resolution"), resolution.toString());
    document.insert(QLatin1String("blur_background"), blur_background);
    document.insert(QLatin1String("scale_to_fit"), scale_to_fit);
    document.insert(QLatin1String("project_loop"), project_loop);
    document.insert(QLatin1String("fps"), fps);
    document.insert(QLatin1String("defaultTime_ms"), defaultTime_ms);
    document.insert(QLatin1String("defaultMotion"), defaultMotion);
    document.insert(QLatin1String("defaultTransition"), defaultTransition);

    QJsonObject audio;
    audio.insert(QLatin1String("offset"), audio_offset);
    audio.insert(QLatin1String("loop"), audio_loop);
    audio.insert(QLatin1String("fade"), audio_fade);
    audio.insert(QLatin1String("files"), writeTracks(audio_files));
    document.insert(QLatin1String("audio"), audio);

    QJsonArray images;
    for (const ProjectItem* item : m_items) {
        QJsonObject slide;
        item->writeJson(slide);
        images.append(slide);
    }
    document.insert(QLatin1String("images"), images);
    document.insert(QLatin1String("transition_time_ms"), transition_time_ms);
    return document;
}

bool ProjectFile::save(const QString& path) const
{
    return WholeFile::write(path, documentText(toJson()));
}

int ProjectFile::saveDirect(const QString& path) const
{
    return WholeFile::writeDirect(path, documentText(toJson()));
}

QString ProjectFile::contentHash() const
{
    return hashOf(documentText(toJson()));
}

bool ProjectFile::saveAsLatest() const
{
    const QByteArray text = documentText(toJson());
    // The name comes from the content hash, so saving unchanged content gives the same file name.
    const QString fileName = hashOf(text) + QStringLiteral(".json");
    const QString folder = AppPaths::latestDir();
    const QString path = QDir::toNativeSeparators(QFileInfo(QDir(folder), fileName).absoluteFilePath());
    // The previous copy goes only once the new one is written.
    if (!WholeFile::write(path, text))
        return false;
    AppPaths::clearDir(folder, fileName);
    return true;
}

ProjectFile* ProjectFile::clone() const
{
    return cloneWith(false);
}

ProjectFile* ProjectFile::cloneExisting() const
{
    return cloneWith(true);
}

ProjectFile* ProjectFile::cloneWith(bool existingFilesOnly) const
{
    auto* copy = new ProjectFile();
    // Only the ProjectSettings part is copied; defaultText is not a setting, so the copy keeps the
    // caption a new project starts with.
    static_cast<ProjectSettings&>(*copy) = *this;
    for (const ProjectItem* item : m_items) {
        if (existingFilesOnly) {
            const IFileSourceItem* file = fileSource(item);
            // Slides without a file, such as colour slides, are dropped as well as those whose
            // file is missing.
            if (!file || !file->fileExists())
                continue;
        }
        // Each slide is cloned, so the copy owns its own slides and deleting one project leaves
        // the other's intact.
        copy->m_items.append(item->clone());
    }
    return copy;
}

ProjectItem* ProjectFile::item(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

int ProjectFile::indexOf(const ProjectItem* item) const
{
    // The list holds non-const pointers; the cast only lets the lookup compare addresses. Returns
    // -1 when the slide is not in the project.
    return m_items.indexOf(const_cast<ProjectItem*>(item));
}

bool ProjectFile::isFirstItem(const ProjectItem* item) const
{
    return !m_items.isEmpty() && m_items.first() == item;
}

QString ProjectFile::itemNumberText(const ProjectItem* item) const
{
    // Starter slides get no number; any other slide's number is its list index, so with a starter
    // first the next slide is 1.
    if (!item || dynamic_cast<const IStarterItem*>(item))
        return QString();
    const int index = indexOf(item);
    return index < 0 ? QString() : QString::number(index);
}

void ProjectFile::insertItems(const QList<ProjectItem*>& items, int position)
{
    if (position < 0 || position > m_items.size())
        position = m_items.size();
    for (ProjectItem* item : items) {
        // A slide held twice would be deleted twice.
        if (!item || m_items.contains(item))
            continue;
        // Advancing the position keeps the inserted slides in their given order; skipped entries
        // do not advance it.
        m_items.insert(position++, item);
    }
}

void ProjectFile::removeItem(ProjectItem* item)
{
    if (!item)
        return;
    m_items.removeOne(item);
    delete item;
}

int ProjectFile::clearSlides()
{
    // With no slide or only one, nothing is removed; the count left is returned.
    if (m_items.size() < 2)
        return m_items.size();
    qDeleteAll(m_items.begin() + 1, m_items.end());
    m_items.erase(m_items.begin() + 1, m_items.end());
    return m_items.size();
}

void ProjectFile::moveItemUp(ProjectItem* item)
{
    const int index = indexOf(item);
    // The first slide, and a slide not in the list (index -1), stay where they are.
    if (index > 0)
        m_items.swapItemsAt(index, index - 1);
}

void ProjectFile::moveItemDown(ProjectItem* item)
{
    const int index = indexOf(item);
    // The last slide, and a slide not in the list, stay where they are.
    if (index >= 0 && index < m_items.size() - 1)
        m_items.swapItemsAt(index, index + 1);
}

void ProjectFile::moveItems(const QList<int>& rows, int targetRow)
{
    // Rows outside the list and repeated rows are ignored; the target never moves.
    QList<ProjectItem*> moving;
    for (int row : rows) {
        ProjectItem* slide = item(row);
        if (slide && row != targetRow && !moving.contains(slide))
            moving.append(slide);
    }
    // The anchor is found by pointer after the moving slides are removed, so they land just before
    // it. For A B C D E, rows 1 and 2 and target 4 give A D B C E. A target out of range gives no
    // anchor, and the slides are appended.
    ProjectItem* anchor = item(targetRow);
    for (ProjectItem* slide : moving)
        m_items.removeOne(slide);
    int position = anchor ? m_items.indexOf(anchor) : m_items.size();
    for (ProjectItem* slide : moving)
        m_items.insert(position++, slide);
}

void ProjectFile::shuffleItems()
{
    // With fewer than three entries there is at most one slide after the first, so there is
    // nothing to shuffle.
    if (m_items.size() < 3)
        return;
    std::random_device device;
    std::mt19937 generator(device());
    std::shuffle(m_items.begin() + 1, m_items.end(), generator);
}

template<typename Key, typename Before>
void ProjectFile::sortAfterFirst(Key key, Before before)
{
    using KeyType = decltype(key(nullptr));
    std::vector<std::pair<KeyType, ProjectItem*>> keyed;
    // Keys are computed once per slide before sorting, so each file's name or time is read only
    // once.
    for (int i = 1; i < m_items.size(); ++i)
        keyed.emplace_back(key(m_items.at(i)), m_items.at(i));
    // A stable sort keeps slides with equal keys, such as several slides without a file, in their
    // current order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&](const auto& a, const auto& b) { return before(a.first, b.first); });
    for (size_t i = 0; i < keyed.size(); ++i)
        m_items[int(i) + 1] = keyed[i].second;
}

void ProjectFile::sortByName(bool ascending)
{
    QCollator collator(collationLocale());
    // Numeric mode orders the digit runs by value, so img2 comes before img10.
    collator.setNumericMode(true);
    sortAfterFirst(nameKey, [&](const QString& a, const QString& b) {
        const int order = collator.compare(a, b);
        return ascending ? order < 0 : order > 0;
    });
}

void ProjectFile::sortByDate(bool newestFirst)
{
    sortAfterFirst(creationKey, [newestFirst](qint64 a, qint64 b) {
        // Slides with no readable time hold the earliest key, so they come first oldest-first and
        // last newest-first.
        return newestFirst ? a > b : a < b;
    });
}

void ProjectFile::resetImageCaches()
{
    for (ProjectItem* item : qAsConst(m_items))
        if (auto* photo = dynamic_cast<ProjectItemSimple*>(item))
            photo->clearCaches();
}

void ProjectFile::setDefaultText(const SlideText& caption)
{
    defaultText = caption;
    // The caption's style is kept as the default while its text is emptied and its changed flag
    // cleared.
    defaultText.text.clear();
    defaultText.changed = false;
}

qint64 ProjectFile::durationOfRange(int first, int end) const
{
    qint64 sum = 0;
    for (int i = first; i < end; ++i)
        sum += m_items.at(i)->duration(transition_time_ms);
    return sum;
}

qint64 ProjectFile::totalDuration() const
{
    return durationOfRange(0, m_items.size());
}

qint64 ProjectFile::loopedDuration() const
{
    const qint64 once = totalDuration();
    const qint64 loops = std::max(project_loop, 1);
    // Each slide's duration already includes its share of the transition. A project_loop of 0 or
    // less counts as one pass. When once times loops would exceed the qint64 range, the largest
    // value is returned instead.
    return once > std::numeric_limits<qint64>::max() / loops ? std::numeric_limits<qint64>::max()
                                                             : once * loops;
}

qint64 ProjectFile::startTimeOf(const ProjectItem* item) const
{
    const int index = indexOf(item);
    // A slide not in the project gives -1; the first slide starts at 0.
    return index < 0 ? -1 : durationOfRange(0, index);
}

qint64 ProjectFile::durationFrom(const ProjectItem* item, bool single, bool captionOnly) const
{
    if (single) {
        if (!item)
            return -1;
        // A single slide's duration, or only its caption animation; -1 when no slide is given.
        return captionOnly ? item->textAnimationDuration() : item->duration(transition_time_ms);
    }
    if (!item)
        return totalDuration();
    const int index = indexOf(item);
    // A slide not in the project gives 0, unlike the -1 for a missing single slide.
    return index < 0 ? 0 : durationOfRange(index, m_items.size());
}

bool ProjectFile::allFilesExist() const
{
    return std::all_of(m_items.begin(), m_items.end(), [](const ProjectItem* item) {
        const IFileSourceItem* file = fileSource(item);
        // Slides without a file count as present.
        return !file || file->fileExists();
    });
}

QStringList ProjectFile::missingFiles() const
{
    QStringList missing;
    for (const ProjectItem* item : m_items) {
        const IFileSourceItem* file = fileSource(item);
        if (file && !file->fileExists())
            missing.append(file->fileName());
    }
    // Audio tracks whose files are gone are listed after the slide files.
    for (const AudioTrack& track : audio_files)
        if (!QFile::exists(track.fileName))
            missing.append(track.fileName);
    return missing;
}

bool ProjectFile::containsSupportedImages(const QStringList& paths)
{
    return std::any_of(paths.begin(), paths.end(), [](const QString& path) {
        const QFileInfo info(resolvedPath(path));
        if (!info.isDir())
            return info.isFile() && isSupportedImage(info.filePath());
        // For a folder, any supported image directly inside it counts; subfolders are not
        // searched.
        const QFileInfoList entries = imageEntries(info.filePath());
        return std::any_of(entries.begin(), entries.end(), [](const QFileInfo& entry) {
            return isSupportedImage(entry.filePath());
        });
    });
}

void ProjectFile::collectImageItems(const QString& path, int time_ms, int transition,
                                    QList<ProjectItem*>& items, int maxCount, bool* stopped) const
{
    if (stopped)
        *stopped = false;
    const QString resolved = resolvedPath(path);
    QStringList files;
    if (QFileInfo(resolved).isDir()) {
        for (const QFileInfo& entry : imageEntries(resolved))
            files.append(resolvedPath(entry.filePath()));
    } else {
        files.append(resolved);
    }
    for (const QString& file : qAsConst(files)) {
        if (!isSupportedImage(file))
            continue;
        // Slides already in the list count toward maxCount, so a list holding 3 with maxCount 5
        // gains at most 2. stopped is set only when another supported image was left out.
        if (maxCount >= 0 && items.size() >= maxCount) {
            if (stopped)
                *stopped = true;
            return;
        }
        auto* photo = new ProjectItemSimple(file, time_ms, transition);
        // New photo slides take the project's default caption, whose text setDefaultText keeps
        // empty.
        photo->setText(defaultText);
        items.append(photo);
    }
}

ProjectItemColor* ProjectFile::createColorItem(int backgroundIndex, int time_ms, int transition)
{
    auto* item = new ProjectItemColor(time_ms, transition);
    item->setBgIndex(backgroundIndex);
    SlideText caption;
    // The caption colour follows the background index, so the text reads against that background.
    caption.text_color = QColor(backgroundTextColorName(backgroundIndex));
    item->setText(caption);
    return item;
}
