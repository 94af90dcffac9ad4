#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <memory>
#include <vector>

class ProjectFile;

// The composed projects, newest first, kept in the history file of the user's
// configuration folder. A project is known by its output file name, in any letter case.
// Rows: Qt::UserRole gives the ProjectFile*; the display role gives the output file's
// creation time (column 0, invalid once the file is gone) and its name (column 1).
class HistoryModel : public QAbstractTableModel
{
public:
    // Loads the history file; one that cannot be read or is of another version is kept aside and
    // gives none. One that cannot be moved aside is left as it is: the model then writes nothing.
    explicit HistoryModel(QObject* parent = nullptr);
    ~HistoryModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Keeps a copy: a new name goes first, a known one replaces its entry in place.
    void addProject(ProjectFile* project);
    void removeProject(const QString& fileName);
    // Removes every entry and the history file.
    void clear();
    // The entry of that output file, still owned by the model; null when there is none.
    ProjectFile* project(const QString& fileName) const;

    // "<config>/<application name>/project_history.json"; its folder is made when missing.
    static QString historyFile();
    // Where a history file that could not be taken was put at the load; empty when none was.
    QString keptAside() const { return m_keptAside; }
    // The history file when it could be neither taken nor moved aside; empty otherwise.
    QString leftInPlace() const { return m_leftInPlace; }
    // Whether the file not taken was one of another version rather than one not to be read.
    bool wasOtherVersion() const { return m_otherVersion; }

private:
    int rowOf(const QString& fileName) const;
    void load();
    void setAside(const QString& path, const QString& kind);
    void save();

    std::vector<std::unique_ptr<ProjectFile>> m_projects;
    QString m_keptAside;
    QString m_leftInPlace;
    bool m_otherVersion = false;
};
