#pragma once

#include "helper/EncodeUtil.h"

#include <QString>


// Whether the final step can put a video stream written in one container into the output's
// container: tried with a stream of two frames before any frame of the show is drawn. A
// container may list a codec and still refuse it, or the stream's timestamps or bitstream
// may not suit it.
class ContainerTrial
{
public:
    // folder: where the trial's files are made and removed again.
    ContainerTrial(const QString& folder, const EncodeUtil& util);

    // True when the video the encoder writes into a container of format, at fps and repeated,
    // can be joined into a file named like output.
    bool takes(const QString& format, const QString& output, int fps) const;

private:
    bool writeStream(const QString& path, int fps) const;

    QString m_folder;
    EncodeUtil m_util;
};
