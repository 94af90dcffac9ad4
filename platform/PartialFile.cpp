#include "platform/PartialFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <unistd.h>

namespace {

const QString kPrefix = QStringLiteral(".ty-partial-");
// Names on whose claim creation gives up: each is new, so one rarely fails.
constexpr int kNameAttempts = 10;

bool isPartialName(const QString& name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^%1[0-9a-f]{32}\\.[^.]+$").arg(QRegularExpression::escape(kPrefix)));
    return pattern.match(name).hasMatch();
}

} // namespace

QString PartialFile::pathBeside(const QString& target)
{
    const QFileInfo file(target);
    return QStringLiteral("%1/%2%3.%4")
        .arg(file.absolutePath(), kPrefix,
             QString::fromLatin1(QUuid::createUuid().toByteArray(QUuid::Id128)), file.suffix());
}

bool PartialFile::create(const QString& target)
{
    for (int i = 0; i < kNameAttempts; ++i) {
        const QString path = pathBeside(target);
        if (m_claim.claimNew(path)) {
            m_path = path;
            return true;
        }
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
        if (file.ownerId() == user && isPartialName(file.fileName())
            && FileClaim::removeUnclaimed(file.filePath())) {
            removed << file.fileName();
        }
    }
    return removed;
}
