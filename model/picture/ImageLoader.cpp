#include "model/picture/ImageLoader.h"

#include "model/picture/ExifReader.h"
#include "model/picture/JpegScanCheck.h"
#include "model/picture/PictureFileEnd.h"
#include "platform/Reason.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTransform>

#include <cmath>

namespace {

// Transparent areas become black; the result is opaque ARGB32_Premultiplied.
QImage overBlack(QImage image)
{
    if (image.isNull() || !image.hasAlphaChannel())
        return std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage canvas(image.size(), QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return canvas;
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    painter.drawImage(0, 0, image);
    return canvas;
}

QImage turnUpright(const QImage& image, quint16 orientation)
{
    QTransform transform;
    switch (orientation) {
    case 2:
        transform.rotate(180, Qt::YAxis);
        break;
    case 3:
        transform.rotate(180);
        break;
    case 4:
        transform.rotate(180, Qt::XAxis);
        break;
    case 5:
        transform.rotate(180, Qt::YAxis);
        transform.rotate(90);
        break;
    case 6:
        transform.rotate(90);
        break;
    case 7:
        transform.rotate(180, Qt::XAxis);
        transform.rotate(90);
        break;
    case 8:
        transform.rotate(270);
        break;
    default:
        return image;
    }
    return image.transformed(transform, Qt::FastTransformation);
}

// The size turned by the orientation: orientations 5 to 8 swap width and height.
QSize turnedSize(const QSize& size, quint16 orientation)
{
    return orientation >= 5 && orientation <= 8 ? size.transposed() : size;
}

qint64 pixelCount(const QSize& size)
{
    return size.isValid() ? qint64(size.width()) * size.height() : 0;
}

// Why the file cannot be opened for reading; empty when it can. Only regular files: a pipe
// or device named like a photo would block the read.
QString openProblem(const QString& path)
{
    const QString problem = Reason::fileProblem(path);
    if (!problem.isEmpty())
        return problem;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString() : Reason(Reason::CannotOpen, {file.errorString()}).text();
}

// Named by the photo's own size as its file stores it, or `read` where the header told none.
QString outOfMemory(const ImageLoader::ImageInfo& info, const QSize& read)
{
    return ImageLoader::outOfMemory(info.size.isValid() ? info.size : read);
}

// Why the reader could not decode the picture it was to make at `decoded` (invalid: unknown).
QString readProblem(const QImageReader& reader, const QString& path, const ImageLoader::ImageInfo& info,
                    const QSize& decoded)
{
    // The readers say no more when the picture's memory cannot be had: a picture read but not
    // scaled comes back without an error. The PNG reader decodes the whole picture first.
    const QSize whole = info.format == QLatin1String("jpeg") ? QSize() : info.size;
    for (const QSize& size : {decoded, whole}) {
        if (size.isValid() && QImage(size, QImage::Format_ARGB32).isNull())
            return outOfMemory(info, size);
    }
    switch (reader.error()) {
    case QImageReader::UnsupportedFormatError:
        return Reason(Reason::UnsupportedFormat).text();
    case QImageReader::InvalidDataError:
        // The JPEG reader calls its data invalid also where memory ran short, for its picture
        // (decoded by eighths, up to twice as wide as asked) or in the decoder.
        if (info.format == QLatin1String("jpeg") && JpegScanCheck::holdsSoundData(path))
            return outOfMemory(info, decoded);
        return Reason(Reason::DamagedData).text();
    case QImageReader::DeviceError:
    case QImageReader::FileNotFoundError:
        return Reason(Reason::CannotOpen, {reader.errorString()}).text();
    case QImageReader::UnknownError:
        break;
    }
    return Reason(Reason::NotDecoded).text();
}

// Opens the reader on the file and reads the picture's size and format from its header into
// info. Why the picture cannot be shown when the file cannot be opened or the picture has too
// many pixels; empty otherwise.
QString headerProblem(QImageReader& reader, const QString& path, ImageLoader::ImageInfo& info)
{
    const QString problem = openProblem(path);
    if (!problem.isEmpty())
        return problem;
    reader.setFileName(path);
    reader.setAutoTransform(false); // turned by its EXIF orientation, once
    info.size = reader.size();
    info.format = QString::fromLatin1(reader.format());
    if (pixelCount(info.size) <= ImageLoader::kLargestPixelCount)
        return QString();
    return Reason(Reason::TooManyPixels,
                  {QString::number(info.size.width()), QString::number(info.size.height()),
                   QString::number(ImageLoader::kLargestPixelCount / 1000000)})
        .text();
}

// The format the file's content shows, whatever its name says; empty when no reader knows it.
QByteArray contentFormat(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QImageReader::imageFormat(&file) : QByteArray();
}

// Why the reader cannot read the picture, judged from its header; empty when it can. A reader
// that can tell the size and does not found no whole header.
QString pictureProblem(QImageReader& reader, const QString& path, const QSize& size)
{
    if (reader.canRead() && (size.isValid() || !reader.supportsOption(QImageIOHandler::Size)))
        return QString();
    if (contentFormat(path).isEmpty())
        return Reason(Reason::UnsupportedFormat).text();
    return Reason(PictureFileEnd::isCutShort(path) ? Reason::CutShort : Reason::DamagedData).text();
}

QImage load(const QString& path, const ImageLoader::DecodeSize& decodeSize, ImageLoader::ImageInfo& info)
{
    info.failed = true;
    QImageReader reader;
    info.problem = headerProblem(reader, path, info);
    if (!info.problem.isEmpty())
        return QImage();
    // Before the decoder, which would draw the missing part grey or print its own error.
    if (PictureFileEnd::isCutShort(path)) {
        info.problem = Reason(Reason::CutShort).text();
        return QImage();
    }
    const quint16 orientation = ExifReader(path).value(ExifReader::OrientationTag).toShort();
    QSize decoded = info.size;
    if (info.size.isValid()) {
        const ImageLoader::DecodePlan plan = decodeSize(turnedSize(info.size, orientation));
        if (!plan.refusal.isEmpty()) {
            info.problem = plan.refusal;
            return QImage();
        }
        if (plan.size.isValid()) {
            decoded = turnedSize(plan.size, orientation);
            reader.setScaledSize(decoded);
        }
    }
    // Each step gives a null picture when memory runs out.
    const QImage picture = reader.read();
    if (picture.isNull()) {
        info.problem = readProblem(reader, path, info, decoded);
        return QImage();
    }
    const QImage upright = turnUpright(overBlack(picture), orientation);
    if (upright.isNull()) {
        info.problem = outOfMemory(info, picture.size());
        return QImage();
    }
    info.failed = false;
    return upright;
}

} // namespace

ImageLoader::DecodePlan ImageLoader::DecodePlan::tooLarge(const QSizeF& scaled, const QSize& covered)
{
    DecodePlan plan;
    plan.refusal = Reason(Reason::CoverTooLarge,
                          {QString::number(std::llround(scaled.width())), QString::number(std::llround(scaled.height())),
                           QString::number(covered.width()), QString::number(covered.height()),
                           QString::number(kLargestCoverScale)})
                       .text();
    return plan;
}

QString ImageLoader::outOfMemory(const QSize& stored)
{
    return Reason(Reason::OutOfMemory, {QString::number(stored.width()), QString::number(stored.height())}).text();
}

bool ImageLoader::coverFits(const QSizeF& scaled, const QSize& covered)
{
    // In doubles: the size of a picture of one line scaled up overflows an int.
    return scaled.width() * scaled.height() <= double(kLargestCoverScale) * double(pixelCount(covered));
}

ImageLoader::ImageInfo ImageLoader::inspectImage(const QString& path)
{
    ImageInfo info;
    QImageReader reader;
    info.problem = headerProblem(reader, path, info);
    if (info.problem.isEmpty())
        info.problem = pictureProblem(reader, path, info.size);
    info.failed = !info.problem.isEmpty();
    return info;
}

QImage ImageLoader::loadImage(const QString& path, int size, ImageInfo* info)
{
    return loadImage(
        path,
        [size](const QSize& upright) {
            if (size <= 0)
                return DecodePlan();
            const QSize square(size, size);
            const QSizeF cover = QSizeF(upright).scaled(QSizeF(square), Qt::KeepAspectRatioByExpanding);
            if (!coverFits(cover, square))
                return DecodePlan::tooLarge(cover, square);
            return DecodePlan(upright.scaled(square, Qt::KeepAspectRatioByExpanding));
        },
        info);
}

QImage ImageLoader::loadImage(const QString& path, const DecodeSize& decodeSize, ImageInfo* info)
{
    ImageInfo seen;
    const QImage image = load(path, decodeSize, seen);
    if (info)
        *info = seen;
    return image;
}

QStringList supportedImageSuffixes()
{
    QStringList suffixes;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        suffixes << QString::fromLatin1(format);
    for (const char* refused : {"icns", "ico", "cur", "tga"})
        suffixes.removeOne(QLatin1String(refused));
    return suffixes;
}

QStringList supportedImageFilters()
{
    QStringList filters;
    for (const QString& suffix : supportedImageSuffixes())
        filters << QStringLiteral("*.%1").arg(suffix);
    return filters;
}

bool isSupportedImage(const QString& path)
{
    return supportedImageSuffixes().contains(QFileInfo(path).suffix().toLower());
}
