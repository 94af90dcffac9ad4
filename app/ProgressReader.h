#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

// Reads the render helper's progress lines, "value: <done>, total: <total>, remtime:<ms>",
// from its output as the pieces come. Only complete lines count, and of each piece only
// the last complete line; a line cut at the end of a piece waits for the rest. The other
// lines (what the helper tells of photos and music left out, and why it failed) are kept,
// the last few of them, and all those that are lines of the reason catalogue.
class ProgressReader
{
public:
    struct Progress
    {
        int percent = 0;
        qlonglong remainingMs = 0;
    };

    // The progress of the last line this piece completes, when it is a progress line with
    // a total above 0.
    std::optional<Progress> read(const QByteArray& piece);
    // Forgets an unfinished line and the other lines.
    void clear();
    // The last lines that were no progress lines, trimmed, oldest first.
    QStringList otherLines() const { return m_otherLines; }
    // Every other line that is one of the reason catalogue's (a photo shown black, music left
    // out), trimmed, in order.
    QStringList notices() const { return m_notices; }

private:
    void keep(const QString& line);

    QByteArray m_pending;
    QStringList m_otherLines;
    QStringList m_notices;
};
