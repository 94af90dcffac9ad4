/*
 * Splits the given files into those whose header inspection succeeds and those that fail, each
 * failure with its reason line.
 */
#include "pages/PhotoCheck.h"

#include "model/picture/ImageLoader.h"
#include "platform/Reason.h"

#include <QDir>
#include <QVector>
#include <QtConcurrent>

PhotoCheck::PhotoCheck(const QStringList& files)
{
    // blockingMapped keeps input order, so infos.at(i) belongs to files.at(i); it returns once
    // every file is inspected.
    const auto infos = QtConcurrent::blockingMapped<QVector<ImageLoader::ImageInfo>>(files, ImageLoader::inspectImage);
    for (int i = 0; i < files.size(); ++i) {
        if (infos.at(i).failed)
            notAdded << Reason(Reason::PhotoNotAdded, {QDir::toNativeSeparators(files.at(i)), infos.at(i).problem}).text();
        else
            readable << files.at(i);
    }
}
