#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

namespace ImageLoader {

// Pictures of more pixels are not decoded: they would need gigabytes.
constexpr qint64 kLargestPixelCount = 256'000'000;
// A picture is never decoded or scaled to more than this many times the pixels of what it
// covers: a very narrow picture covering a frame would otherwise take gigabytes.
constexpr int kLargestCoverScale = 16;

// What the reader saw of a picture file.
struct ImageInfo
{
    QSize size;     // as stored, before scaling and turning; invalid when unknown
    QString format; // the reader's format name, empty when unknown
    bool failed = false;
    QString problem; // why it failed, when known
};

// What the caller makes of a picture from its upright size as stored: the size to decode
// it at (an invalid size decodes it as stored), or why it is refused.
struct DecodePlan
{
    DecodePlan(const QSize& size = QSize()) : size(size) {}
    // scaled: the size the picture would be scaled to in order to cover `covered`.
    static DecodePlan tooLarge(const QSizeF& scaled, const QSize& covered);

    QSize size;
    QString refusal; // empty unless refused
};
using DecodeSize = std::function<DecodePlan(const QSize& upright)>;

// True when a picture scaled to `scaled` to cover `covered` is within kLargestCoverScale.
bool coverFits(const QSizeF& scaled, const QSize& covered);

// Why a photo is not shown when memory does not suffice for it, on the way from its file to
// the frame: named by its own size as its file stores it (before its EXIF turn), not by the
// size it was being decoded, scaled or turned at.
QString outOfMemory(const QSize& stored);

// What the file's header tells without decoding the picture: its size and format, or why the
// picture cannot be shown (the file cannot be opened, no reader takes it, its header is cut
// short or damaged, it has more than kLargestPixelCount pixels). A picture that passes may
// still fail to decode.
ImageInfo inspectImage(const QString& path);

// Loads a picture upright by its EXIF orientation, drawn over opaque black in
// ARGB32_Premultiplied. A size above 0 decodes it just large enough to cover a
// size x size square; 0 or less loads it full size. Null when it cannot be read,
// is larger than kLargestPixelCount, would cover the square beyond kLargestCoverScale
// or memory runs out.
QImage loadImage(const QString& path, int size, ImageInfo* info = nullptr);
// The same, decoded at the size decodeSize picks, or null when it refuses the picture.
QImage loadImage(const QString& path, const DecodeSize& decodeSize, ImageInfo* info = nullptr);

} // namespace ImageLoader

// The image reader's formats without "icns", "ico", "cur" and "tga".
QStringList supportedImageSuffixes();
// "*.<suffix>" for each supported suffix, in the same order.
QStringList supportedImageFilters();
// True when the lower-cased suffix of the file name is a supported one.
bool isSupportedImage(const QString& path);
