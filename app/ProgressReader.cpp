#include "app/ProgressReader.h"

#include "platform/Reason.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

// Output that never ends its line is dropped past this size.
constexpr int kMaxPending = 64 * 1024;
// Of the other lines, the last ones are kept, each cut to this length.
constexpr int kKeptLines = 10;
constexpr int kLongestKeptLine = 1000;
// A bound for output that is not the helper's own.
constexpr int kMostNotices = 10000;

QRegularExpressionMatch matchProgress(const QString& line)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\s*value:\\s*(\\d*)\\s*,\\s*total:\\s*(\\d*)\\s*,\\s*remtime:\\s*(\\d*)\\s*"));
    return pattern.match(line);
}

std::optional<ProgressReader::Progress> parse(const QString& line)
{
    const QRegularExpressionMatch match = matchProgress(line);
    if (!match.hasMatch())
        return std::nullopt;
    const int value = match.captured(1).toInt();
    const int total = match.captured(2).toInt();
    if (total == 0)
        return std::nullopt;
    // A count past the total reads as done.
    const double percent = std::min(value * 100.0 / total, 100.0);
    return ProgressReader::Progress{int(percent), match.captured(3).toLongLong()};
}

} // namespace

std::optional<ProgressReader::Progress> ProgressReader::read(const QByteArray& piece)
{
    m_pending += piece;
    const int end = m_pending.lastIndexOf('\n');
    if (end < 0) {
        if (m_pending.size() > kMaxPending)
            m_pending.clear();
        return std::nullopt;
    }
    const QString complete = QString::fromUtf8(m_pending.constData(), end);
    m_pending.remove(0, end + 1);
    QString last;
    for (const QString& line : complete.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.trimmed().isEmpty())
            continue;
        last = line;
        if (!matchProgress(line).hasMatch())
            keep(line.trimmed());
    }
    if (last.isEmpty())
        return std::nullopt;
    return parse(last);
}

void ProgressReader::clear()
{
    m_pending.clear();
    m_otherLines.clear();
    m_notices.clear();
}

void ProgressReader::keep(const QString& line)
{
    if (m_notices.size() < kMostNotices && Reason::recognise(line))
        m_notices.append(line);
    m_otherLines.append(line.left(kLongestKeptLine));
    if (m_otherLines.size() > kKeptLines)
        m_otherLines.removeFirst();
}
