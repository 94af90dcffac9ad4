#include "helper/MediaFile.h"

#include "av/AvHolders.h"
#include "helper/VideoEncoder.h"

#include <QFile>
#include <QFileInfo>

namespace {

const AVOutputFormat* formatOf(const QString& suffix)
{
    if (suffix.isEmpty())
        return nullptr;
    return av_guess_format(nullptr, QFile::encodeName(QStringLiteral("x.") + suffix).constData(), nullptr);
}

} // namespace

namespace MediaFile {

bool isWritableFormat(const QString& path)
{
    return formatOf(QFileInfo(path).suffix());
}

bool takesVideoOf(const QString& path, const QString& format)
{
    const AVOutputFormat* output = formatOf(QFileInfo(path).suffix());
    const AVOutputFormat* stream = formatOf(format);
    if (!output || !stream)
        return false;
    // Below 0: the container lists no codecs of its own, so it is not known to refuse it.
    return avformat_query_codec(output, VideoEncoder::codecFor(stream), FF_COMPLIANCE_NORMAL) != 0;
}

bool hasStreams(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    AVFormatContext* opened = nullptr;
    // The prefix keeps any name a local path.
    const QByteArray url = "file:" + QFile::encodeName(path);
    if (avformat_open_input(&opened, url.constData(), nullptr, nullptr) < 0)
        return false;
    const AvInputPtr format(opened);
    return avformat_find_stream_info(format.get(), nullptr) >= 0 && format->nb_streams > 0;
}

} // namespace MediaFile
