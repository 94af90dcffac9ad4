/*
 * Builds picture files in memory for the loader tests: simple coloured images, their encoding,
 * hand-made TIFF directories wrapped as EXIF APP1 segments and spliced into JPEGs, and headers
 * patched to declare other sizes. Two guard classes change a process setting in their constructor
 * and undo it in their destructor: the file size limit, and the calling thread's capabilities to
 * pass file permissions. Each records whether its change took effect, and restores the limit or
 * capabilities only if it did.
 */
#include "support/PhotoFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>

#include <csignal>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace PhotoFixtures {

const QColor TopLeft(Qt::red);
const QColor TopRight(Qt::green);
const QColor BottomLeft(Qt::blue);
const QColor BottomRight(Qt::white);

QImage quadrants(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    // With odd sizes the right column and the bottom row take the extra pixel: a width of 5 gives
    // halves of 2 and 3.
    const int w = width / 2;
    const int h = height / 2;
    painter.fillRect(0, 0, w, h, TopLeft);
    painter.fillRect(w, 0, width - w, h, TopRight);
    painter.fillRect(0, h, w, height - h, BottomLeft);
    painter.fillRect(w, h, width - w, height - h, BottomRight);
    return image;
}

QImage solid(int width, int height, const QColor& color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Red saturates from column 128 on and green from row 64 on.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(qMin(2 * x, 255), qMin(4 * y, 255), 0));
    return image;
}

QByteArray encode(const QImage& image, const char* format, bool progressive)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(100);
    writer.setProgressiveScanWrite(progressive);
    // A failed write returns an empty array rather than partial bytes.
    return writer.write(image) ? bytes : QByteArray();
}

TiffDirectory& TiffDirectory::inPlace(quint16 tag, quint16 type, quint32 count, const QByteArray& field)
{
    // Each entry is 12 bytes: tag, type and count, then a 4-byte field that is zero-padded or cut
    // to 4 bytes; all numbers follow the directory's byte order.
    m_entries += number(tag) + number(type) + number(count) + field.leftJustified(4, '\0', true);
    ++m_count;
    return *this;
}

TiffDirectory& TiffDirectory::shortValue(quint16 tag, quint16 value)
{
    // Type 3 is a TIFF SHORT; its two bytes sit at the start of the 4-byte field, followed by
    // zeros.
    return inPlace(tag, 3, 1, number<quint16>(value));
}

TiffDirectory& TiffDirectory::longValue(quint16 tag, quint32 value)
{
    return inPlace(tag, 4, 1, number<quint32>(value));
}

TiffDirectory& TiffDirectory::atOffset(quint16 tag, quint16 type, quint32 count, quint32 offset)
{
    return inPlace(tag, type, count, number<quint32>(offset));
}

TiffDirectory& TiffDirectory::declareCount(quint16 count)
{
    m_declared = count;
    return *this;
}

QByteArray TiffDirectory::bytes(quint32 next) const
{
    // If a count was declared it replaces the real entry count, so a directory can claim more or
    // fewer entries than it holds; the count is written as 16 bits.
    const quint16 count = quint16(m_declared >= 0 ? m_declared : m_count);
    return number(count) + m_entries + number(next);
}

QByteArray TiffDirectory::block(quint32 next, const QByteArray& tail) const
{
    const QByteArray mark = m_order == QDataStream::LittleEndian ? "II" : "MM";
    // The header is 8 bytes (byte-order mark, 42, offset of the first directory), so the directory
    // starts at offset 8 and the tail at tailOffset().
    return mark + number<quint16>(42) + number<quint32>(8) + bytes(next) + tail;
}

QByteArray app1(const QByteArray& payload)
{
    const int size = payload.size() + 2;
    // The length counts itself and the payload but not the marker, big-endian: a 20-byte payload
    // gives 22, written 0x00 0x16.
    return QByteArray("\xFF\xE1", 2) + char(size >> 8) + char(size & 0xFF) + payload;
}

QByteArray exifApp1(const QByteArray& block)
{
    return app1(QByteArray("Exif\0\0", 6) + block);
}

QByteArray withSegment(const QByteArray& jpeg, const QByteArray& segment)
{
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QByteArray orientedJpeg(const QImage& image, QDataStream::ByteOrder order, quint16 orientation)
{
    // Tag 274 is the EXIF orientation tag.
    const QByteArray block = TiffDirectory(order).shortValue(274, orientation).block();
    return withSegment(encode(image, "jpg"), exifApp1(block));
}

namespace {

void putBigEndian(QByteArray& bytes, int at, quint32 value, int length)
{
    // Most significant byte first: 0x1234 in 2 bytes gives 0x12, then 0x34.
    for (int i = 0; i < length; ++i)
        bytes[at + i] = char(value >> (8 * (length - 1 - i)));
}

quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffff;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        // This is the reflected CRC-32 that PNG uses; the mask 0 - (crc & 1) is all ones only when
        // the low bit is set, so the polynomial is applied only then.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

} // namespace

QByteArray declaringSize(const QByteArray& file, const QSize& size)
{
    QByteArray bytes = file;
    if (bytes.startsWith("\x89PNG")) {
        // Signature, chunk length, "IHDR", width, height; the checksum covers type and data.
        putBigEndian(bytes, 16, quint32(size.width()), 4);
        putBigEndian(bytes, 20, quint32(size.height()), 4);
        putBigEndian(bytes, 29, crc32(bytes.mid(12, 17)), 4);
        return bytes;
    }
    // SOF0: marker, length, precision, height, width.
    const int frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    if (frame < 0)
        return QByteArray();
    // Height goes at marker + 5 and width at marker + 7, 2 bytes each: 16000 is written as 0x3E
    // 0x80.
    putBigEndian(bytes, frame + 5, quint32(size.height()), 2);
    putBigEndian(bytes, frame + 7, quint32(size.width()), 2);
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    // If the current limit cannot be read, nothing changes and isSet() stays false.
    if (getrlimit(RLIMIT_FSIZE, &m_saved) != 0)
        return;
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = m_saved;
    limited.rlim_cur = bytes;
    m_set = setrlimit(RLIMIT_FSIZE, &limited) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    if (m_set)
        setrlimit(RLIMIT_FSIZE, &m_saved);
    if (m_oldHandler)
        std::signal(SIGXFSZ, m_oldHandler);
}

namespace {

// These capabilities let a thread read, search or change files regardless of their permissions;
// all lie below 32, in the first word.
constexpr quint32 kPassPermissions =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

// The calling thread's capabilities; the first word holds those of files.
bool capabilities(__user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3], bool set)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 uses two 32-bit words per set; pid 0 in the header means the calling thread.
    return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

} // namespace

PermissionsEnforced::PermissionsEnforced()
{
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (!capabilities(data, false))
        return;
    m_savedEffective = data[0].effective;
    // Only the effective set is cleared; the permitted set keeps these bits, so the destructor may
    // raise them again.
    data[0].effective &= ~kPassPermissions;
    m_set = capabilities(data, true);
}

PermissionsEnforced::~PermissionsEnforced()
{
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    // Nothing is restored if the constructor did not lower the capabilities.
    if (!m_set || !capabilities(data, false))
        return;
    data[0].effective = m_savedEffective;
    capabilities(data, true);
}

} // namespace PhotoFixtures
