#include "model/picture/PictureFileEnd.h"

#include "model/picture/JpegScanCheck.h"

#include <QFile>

#include <algorithm>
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

// How far a file's structure reaches.
enum class Reach { Whole, CutShort, ScanToTheEnd };

// The bytes of a file, read block by block as they are asked for.
class FileBytes
{
public:
    explicit FileBytes(QFile& file) : m_file(file) {}

    // count bytes from at; null when the file ends before.
    const unsigned char* at(qint64 at, qint64 count)
    {
        if (at < m_start || at + count > m_start + m_block.size()) {
            if (!m_file.seek(at))
                return nullptr;
            m_block = m_file.read(std::max(count, kBlockBytes));
            m_start = at;
            if (m_block.size() < count)
                return nullptr;
        }
        return reinterpret_cast<const unsigned char*>(m_block.constData()) + (at - m_start);
    }

    // Where the next byte of the value is, from `from` on; -1 when there is none.
    qint64 find(qint64 from, unsigned char value)
    {
        for (;;) {
            const unsigned char* bytes = at(from, 1);
            if (!bytes)
                return -1;
            const qint64 left = m_start + m_block.size() - from;
            const void* found = std::memchr(bytes, value, size_t(left));
            if (found)
                return from + (static_cast<const unsigned char*>(found) - bytes);
            from += left;
        }
    }

private:
    static constexpr qint64 kBlockBytes = 64 * 1024;

    QFile& m_file;
    QByteArray m_block;
    qint64 m_start = 0;
};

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
// runs to the next marker that is no stuffed byte or restart marker. A file that ends after
// its first scan began may hold the whole picture without the end marker.
Reach jpegReach(FileBytes& file)
{
    const unsigned char* start = file.at(0, 2);
    if (!start || start[0] != kMarker || start[1] != kStartOfImage)
        return Reach::Whole; // no JPEG
    const Reach atTheEnd[] = {Reach::CutShort, Reach::ScanToTheEnd};
    qint64 at = 2;
    bool inScan = false;
    bool scanned = false;
    for (;;) {
        const unsigned char* pair = file.at(at, 2);
        if (!pair)
            return atTheEnd[scanned];
        if (pair[0] != kMarker) {
            if (!inScan)
                return Reach::Whole; // no marker where one belongs: the decoder judges it
            at = file.find(at, kMarker);
            if (at < 0)
                return atTheEnd[scanned];
            continue;
        }
        const unsigned char marker = pair[1];
        if (marker == kMarker) { // fill byte
            ++at;
            continue;
        }
        if (marker == kEndOfImage)
            return Reach::Whole;
        if ((inScan && (marker == kStuffed || (marker >= kFirstRestart && marker <= kLastRestart)))
            || standsAlone(marker)) {
            at += 2;
            continue;
        }
        const unsigned char* length = file.at(at + 2, 2);
        if (!length)
            return atTheEnd[scanned];
        at += 2 + bigEndian(length, 2);
        inScan = marker == kStartOfScan;
        scanned = scanned || inScan;
    }
}

// Chunks of a length, a type, the data and a checksum, up to IEND.
Reach pngReach(FileBytes& file, qint64 size)
{
    static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const unsigned char* start = file.at(0, sizeof signature);
    if (!start || std::memcmp(start, signature, sizeof signature) != 0)
        return Reach::Whole; // no PNG
    qint64 at = sizeof signature;
    for (;;) {
        const unsigned char* header = file.at(at, 8);
        if (!header)
            return Reach::CutShort;
        const qint64 end = at + 8 + bigEndian(header, 4) + 4;
        if (end > size)
            return Reach::CutShort;
        if (std::memcmp(header + 4, "IEND", 4) == 0)
            return Reach::Whole;
        at = end;
    }
}

} // namespace

bool PictureFileEnd::isCutShort(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || file.size() == 0)
        return false;
    FileBytes bytes(file);
    if (pngReach(bytes, file.size()) == Reach::CutShort)
        return true;
    switch (jpegReach(bytes)) {
    case Reach::Whole:
        return false;
    case Reach::CutShort:
        return true;
    case Reach::ScanToTheEnd:
        break;
    }
    return JpegScanCheck::runsOutOfData(path);
}
