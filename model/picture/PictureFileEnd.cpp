#include "model/picture/PictureFileEnd.h"

#include <QFile>

#include <cstring>

namespace {

constexpr unsigned char kMarker = 0xff;
constexpr unsigned char kStartOfImage = 0xd8;
constexpr unsigned char kEndOfImage = 0xd9;
constexpr unsigned char kStartOfScan = 0xda;
constexpr unsigned char kStuffed = 0x00;
constexpr unsigned char kFirstRestart = 0xd0;
constexpr unsigned char kLastRestart = 0xd7;
constexpr unsigned char kTem = 0x01;

quint32 bigEndian(const unsigned char* bytes, int count)
{
    quint32 value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// Markers without a length after them.
bool standsAlone(unsigned char marker)
{
    return marker == kTem || (marker >= kFirstRestart && marker <= kLastRestart) || marker == kStartOfImage;
}

// The segments are skipped by their lengths; after a start of scan the entropy-coded data
// runs to the next marker that is no stuffed byte or restart marker.
bool jpegReachesItsEnd(const unsigned char* data, qint64 size)
{
    if (size < 2 || data[0] != kMarker || data[1] != kStartOfImage)
        return true; // no JPEG
    qint64 at = 2;
    bool inScan = false;
    while (at + 1 < size) {
        if (data[at] != kMarker) {
            if (!inScan)
                return true; // no marker where one belongs: the decoder judges it
            const void* next = std::memchr(data + at, kMarker, size_t(size - at));
            if (!next)
                return false;
            at = static_cast<const unsigned char*>(next) - data;
            continue;
        }
        const unsigned char marker = data[at + 1];
        if (marker == kMarker) { // fill byte
            ++at;
            continue;
        }
        if (marker == kEndOfImage)
            return true;
        if (inScan && (marker == kStuffed || (marker >= kFirstRestart && marker <= kLastRestart))) {
            at += 2;
            continue;
        }
        if (standsAlone(marker)) {
            at += 2;
            continue;
        }
        if (at + 4 > size)
            return false;
        const qint64 length = bigEndian(data + at + 2, 2);
        at += 2 + length;
        inScan = marker == kStartOfScan;
    }
    return false;
}

// Chunks of a length, a type, the data and a checksum, up to IEND.
bool pngReachesItsEnd(const unsigned char* data, qint64 size)
{
    static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < qint64(sizeof signature) || std::memcmp(data, signature, sizeof signature) != 0)
        return true; // no PNG
    qint64 at = sizeof signature;
    while (at + 8 <= size) {
        const qint64 length = bigEndian(data + at, 4);
        const qint64 end = at + 8 + length + 4;
        if (end > size)
            return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0)
            return true;
        at = end;
    }
    return false;
}

} // namespace

bool PictureFileEnd::isCutShort(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return false;
    uchar* data = file.map(0, file.size());
    if (!data)
        return false;
    const bool whole = jpegReachesItsEnd(data, file.size()) && pngReachesItsEnd(data, file.size());
    file.unmap(data);
    return !whole;
}
