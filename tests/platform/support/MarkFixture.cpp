/*
 * Builds run-mark texts and files for tests: this process's own mark with one space-separated
 * field replaced, a process id no process can hold, and a mark file whose modification time is set
 * a chosen age back. addUnlockedRows puts these into a data table of unlocked marks, each paired
 * with whether a sweep keeps what it claims.
 */
#include "support/MarkFixture.h"

#include "platform/RunMark.h"

#include <QFile>
#include <QList>
#include <QtTest>

#include <ctime>
#include <utime.h>

namespace MarkFixture {

QByteArray pidOfNoProcess()
{
    QFile limit("/proc/sys/kernel/pid_max");
    // If the limit cannot be read, the result is empty and writeGone fails rather than write a
    // mark.
    return limit.open(QIODevice::ReadOnly) ? limit.readAll().trimmed() : QByteArray();
}

QByteArray ownWith(int field, const QByteArray& value)
{
    // The field index must lie within the split fields; the join restores single spaces and ends
    // the mark with one newline.
    QList<QByteArray> fields = RunMark::own().trimmed().split(' ');
    fields[field] = value;
    return fields.join(' ') + '\n';
}

QByteArray otherId()
{
    return "0123456789abcdef0123456789abcdef";
}

bool write(const QString& path, const QByteArray& text, qint64 ageMs)
{
    QFile mark(path);
    // A failed open or a short write both give false before any time is changed.
    if (!mark.open(QIODevice::WriteOnly | QIODevice::Truncate) || mark.write(text) != text.size())
        return false;
    mark.close();
    // The age is cut to whole seconds, since utime takes time_t: 120000 ms sets both access and
    // modification times 120 s back.
    const time_t changed = std::time(nullptr) - time_t(ageMs / 1000);
    const utimbuf times{changed, changed};
    return ::utime(QFile::encodeName(path).constData(), &times) == 0;
}

bool writeGone(const QString& path)
{
    const QByteArray pid = pidOfNoProcess();
    // Fails early when no unused process id could be found.
    return !pid.isEmpty() && write(path, ownWith(2, pid));
}

void addUnlockedRows()
{
    constexpr qint64 kTwoMinutesMs = 2 * 60 * 1000;
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("ageMs");
    QTest::addColumn<bool>("kept");
    // A run whose own lock failed claims by its text alone, while the sweep's lock works.
    QTest::newRow("a living run of this boot") << RunMark::own() << kTwoMinutesMs << true;
    QTest::newRow("a run of another machine") << ownWith(0, otherId()) << kTwoMinutesMs << true;
    // Young or possibly living marks are kept; marks of gone processes or earlier boots, and empty
    // or unreadable marks two minutes old, are not.
    QTest::newRow("empty, just made") << QByteArray() << qint64(0) << true;
    QTest::newRow("a run of this boot gone") << ownWith(2, pidOfNoProcess()) << qint64(0) << false;
    QTest::newRow("a run of an earlier boot") << ownWith(1, otherId()) << qint64(0) << false;
    QTest::newRow("empty, two minutes old") << QByteArray() << kTwoMinutesMs << false;
    QTest::newRow("unreadable, two minutes old") << QByteArray("\0\1 x y z", 9) << kTwoMinutesMs << false;
}

} // namespace MarkFixture
