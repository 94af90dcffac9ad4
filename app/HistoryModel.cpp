/*
 * Keeps the composed projects in memory as owned copies and mirrors them to a JSON history file.
 * The constructor loads the file once. addProject, removeProject and clear change the rows inside
 * the model's begin and end notifications, then save or delete the file. A file that could not be
 * taken at load is either moved aside, which leaves the model free to write a new one, or left in
 * place, which turns save and the file removal in clear into no-ops for the model's whole life.
 */
#include "app/HistoryModel.h"

#include "app/StorageCheck.h"
#include "model/ProjectFile.h"
#include "platform/FileTime.h"
#include "platform/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

namespace {

// The history file's format mark; a file whose version value differs from it is set aside at load
// instead of read.
const QString kVersion = QStringLiteral("first");
const QString kVersionKey = QStringLiteral("version");
const QString kProjectsKey = QStringLiteral("projects");

// The file's top-level object, none for an empty file; false when the file cannot be read as one.
bool readRoot(const QString& path, QJsonObject* root)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    if (content.isEmpty())
        return true;
    // A JSON array or text that does not parse leaves document.object() empty and makes the result
    // false.
    const QJsonDocument document = QJsonDocument::fromJson(content);
    *root = document.object();
    return document.isObject();
}

} // namespace

HistoryModel::HistoryModel(QObject* parent)
    : QAbstractTableModel(parent)
{
    load();
}

HistoryModel::~HistoryModel() = default;

int HistoryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_projects.size());
}

int HistoryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    ProjectFile* project = m_projects[size_t(index.row())].get();
    if (role == Qt::UserRole)
        return QVariant::fromValue(project);
    if (role != Qt::DisplayRole)
        return QVariant();
    const QFileInfo file(project->file_name);
    switch (index.column()) {
    case 0:
        return file.exists() ? FileTime::created(file) : QDateTime();
    case 1:
        return file.fileName();
    default:
        return QVariant();
    }
}

void HistoryModel::addProject(ProjectFile* project)
{
    if (!project || project->file_name.isEmpty())
        return;
    std::unique_ptr<ProjectFile> copy(project->clone());
    const int row = rowOf(project->file_name);
    if (row < 0) {
        beginInsertRows(QModelIndex(), 0, 0);
        m_projects.insert(m_projects.begin(), std::move(copy));
        endInsertRows();
    } else {
        // An existing entry is removed and its copy inserted at the same row, so a name at row 3
        // stays at row 3 instead of moving first; old keeps the replaced entry alive until the
        // branch ends, after the views were told of the removal.
        beginRemoveRows(QModelIndex(), row, row);
        std::unique_ptr<ProjectFile> old = std::move(m_projects[size_t(row)]);
        m_projects.erase(m_projects.begin() + row);
        endRemoveRows();
        beginInsertRows(QModelIndex(), row, row);
        m_projects.insert(m_projects.begin() + row, std::move(copy));
        endInsertRows();
    }
    save();
}

void HistoryModel::removeProject(const QString& fileName)
{
    const int row = rowOf(fileName);
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_projects.erase(m_projects.begin() + row);
    endRemoveRows();
    save();
}

void HistoryModel::clear()
{
    if (!m_projects.empty()) {
        // rowCount() - 1 is at least 0 here because the vector is not empty.
        beginRemoveRows(QModelIndex(), 0, rowCount() - 1);
        m_projects.clear();
        endRemoveRows();
    }
    const QString file = historyFile();
    // A file left in place at load is never deleted, as the model must not touch it.
    if (m_leftInPlace.isEmpty() && QFile::exists(file))
        QFile::remove(file);
}

ProjectFile* HistoryModel::project(const QString& fileName) const
{
    const int row = rowOf(fileName);
    return row < 0 ? nullptr : m_projects[size_t(row)].get();
}

QString HistoryModel::historyFile()
{
    // The folder is made on any call that finds it missing, so callers can write to the returned
    // path at once.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QLatin1Char('/') + QCoreApplication::applicationName();
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    return QDir::toNativeSeparators(folder + QStringLiteral("/project_history.json"));
}

int HistoryModel::rowOf(const QString& fileName) const
{
    // Linear search that ignores letter case, where the first match wins; "Trip.mp4" finds an
    // entry stored as "trip.MP4".
    for (size_t row = 0; row < m_projects.size(); ++row) {
        if (m_projects[row]->file_name.compare(fileName, Qt::CaseInsensitive) == 0)
            return int(row);
    }
    return -1;
}

// A file that cannot be taken goes aside before the next save would replace it.
void HistoryModel::load()
{
    const QString path = historyFile();
    if (!QFileInfo(path).isFile())
        return;
    QJsonObject root;
    if (!readRoot(path, &root)) {
        setAside(path, StorageCheck::kUnreadable);
        return;
    }
    // An empty file, or one holding an empty object, gives an empty history without being set
    // aside.
    if (root.isEmpty())
        return;
    if (root.value(kVersionKey).toString() != kVersion) {
        m_otherVersion = true;
        setAside(path, StorageCheck::kOtherVersion);
        return;
    }
    // Entries that fromJson rejects are skipped; the rest keep the file's order.
    for (const QJsonValue& entry : root.value(kProjectsKey).toArray()) {
        std::unique_ptr<ProjectFile> project(ProjectFile::fromJson(entry.toObject()));
        if (project)
            m_projects.push_back(std::move(project));
    }
}

void HistoryModel::setAside(const QString& path, const QString& kind)
{
    m_keptAside = StorageCheck::keepAsideBeside(path, kind);
    // An empty result means the move failed; the path is then recorded as left in place, which
    // stops every later save.
    if (m_keptAside.isEmpty())
        m_leftInPlace = path;
}

// Written whole or not at all: a failed write leaves the old history as it was.
void HistoryModel::save()
{
    if (!m_leftInPlace.isEmpty())
        return;
    // With no entries the file is deleted rather than written with an empty list.
    if (m_projects.empty()) {
        clear();
        return;
    }
    QJsonArray projects;
    for (const std::unique_ptr<ProjectFile>& project : m_projects)
        projects.append(project->toJson());
    const QJsonObject root{{kVersionKey, kVersion}, {kProjectsKey, projects}};
    WholeFile::write(historyFile(), QJsonDocument(root).toJson(QJsonDocument::Indented));
}
