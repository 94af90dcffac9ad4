#include "platform/PartialFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kPrefix = QStringLiteral(".ty-partial-");
const QString kMarkSuffix = QStringLiteral(".run");
// Names on whose claim creation gives up: each is new, so one rarely fails.
constexpr int kNameAttempts = 10;
// What the file becomes is another's to read as any file of the user's is.
constexpr mode_t kNewFileMode = 0666;

bool isPartialName(const QString& name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^%1[0-9a-f]{32}\\.[^.]+$").arg(QRegularExpression::escape(kPrefix)));
    return pattern.match(name).hasMatch();
}

bool isMarkName(const QString& name)
{
    return name.endsWith(kMarkSuffix) && isPartialName(name.chopped(kMarkSuffix.size()));
}

// 0 when the file was made, else why not (an errno).
int createNew(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          kNewFileMode);
    return fd >= 0 && ::close(fd) == 0 ? 0 : errno;
}

// A partial file without a mark is of an older run, which locked the file itself.
bool removeIfGone(const QString& partial)
{
    const QString mark = PartialFile::markOf(partial);
    return QFileInfo(mark).isFile() ? FileClaim::removeUnclaimed(mark, partial) : FileClaim::removeUnlocked(partial);
}

} // namespace

PartialFile::~PartialFile()
{
    if (!m_path.isEmpty())
        QFile::remove(markOf(m_path));
}

QString PartialFile::pathBeside(const QString& target)
{
    const QFileInfo file(target);
    return QStringLiteral("%1/%2%3.%4")
        .arg(file.absolutePath(), kPrefix,
             QString::fromLatin1(QUuid::createUuid().toByteArray(QUuid::Id128)), file.suffix());
}

QString PartialFile::markOf(const QString& partial)
{
    return partial + kMarkSuffix;
}

bool PartialFile::create(const QString& target)
{
    for (int i = 0; i < kNameAttempts; ++i) {
        const QString path = pathBeside(target);
        if (!m_claim.claimNew(markOf(path))) {
            m_error = errno;
            continue;
        }
        m_error = createNew(path);
        if (m_error == 0) {
            m_path = path;
            return true;
        }
        QFile::remove(markOf(path));
        m_claim.release();
    }
    return false;
}

QStringList PartialFile::sweep(const QString& folder)
{
    QStringList removed;
    const uint user = ::getuid();
    const QFileInfoList files =
        QDir(folder).entryInfoList({kPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& file : files) {
        if (file.ownerId() == user && isPartialName(file.fileName()) && removeIfGone(file.filePath()))
            removed << file.fileName();
    }
    // Marks without their partial file: a run or a sweep ended between the two removals.
    for (const QFileInfo& file : files) {
        const QString path = file.filePath();
        if (file.ownerId() == user && isMarkName(file.fileName())
            && !QFileInfo::exists(path.chopped(kMarkSuffix.size()))) {
            FileClaim::removeUnclaimed(path);
        }
    }
    return removed;
}
