#pragma once

#include <QByteArray>
#include <QString>

namespace WholeFile {

// Replaces the file with the content only once all of it is written; on failure the old
// file stays as it was and false is returned.
bool write(const QString& path, const QByteArray& content);

// Writes the content straight into the file at path, made with its folders when missing: 0 once
// all of it is written, else the errno of the step that failed, a file it made then removed.
int writeDirect(const QString& path, const QByteArray& content);

// Writes the content whole into the open file at its position, again after a write that took
// part of it (as a full disk does): 0, else the errno of the write that failed.
int writeAll(int fd, const QByteArray& content);

} // namespace WholeFile
