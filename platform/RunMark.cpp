#include "platform/RunMark.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <climits>
#include <csignal>
#include <unistd.h>

namespace {

// How long a mark that names no run is taken for one being written.
constexpr qint64 kWritingMs = 60 * 1000;
// Stands for a value this system does not tell.
const QByteArray kUnknown = QByteArrayLiteral("-");

QByteArray firstLineOf(const char* path)
{
    QFile file(QString::fromLatin1(path));
    const QByteArray line = file.open(QIODevice::ReadOnly) ? file.readLine(80).trimmed() : QByteArray();
    return line.isEmpty() || line.contains(' ') ? kUnknown : line;
}

const QByteArray& machineId()
{
    static const QByteArray id = firstLineOf("/etc/machine-id");
    return id;
}

const QByteArray& bootId()
{
    static const QByteArray id = firstLineOf("/proc/sys/kernel/random/boot_id");
    return id;
}

bool isOwn(const QByteArray& field, const QByteArray& own)
{
    return own != kUnknown && field == own;
}

bool processRuns(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace

QByteArray RunMark::own()
{
    return machineId() + ' ' + bootId() + ' ' + QByteArray::number(qint64(::getpid())) + '\n';
}

bool RunMark::mayLive(const QByteArray& text, qint64 ageMs)
{
    const QList<QByteArray> fields = text.simplified().split(' ');
    bool isNumber = false;
    const qint64 pid = fields.size() == 3 ? fields[2].toLongLong(&isNumber) : 0;
    if (!isNumber || pid <= 0 || pid > INT_MAX)
        return qAbs(ageMs) < kWritingMs;
    if (isOwn(fields[1], bootId()))
        return processRuns(pid);
    // The processes of this machine's earlier boots are all gone.
    return !isOwn(fields[0], machineId());
}
