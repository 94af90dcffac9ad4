#pragma once

#include <QString>

// Whether a JPEG or PNG file holds its whole picture, found from its structure: a PNG must
// reach its IEND chunk; a JPEG its end-of-image marker, or, where its last scan runs to the
// file's end, the decoder must not run out of data before the picture's last block
// (JpegScanCheck). A file cut short would otherwise be decoded half grey (JPEG) or make the
// PNG library print its own error. The format is told by the file's first bytes (a reader
// cannot tell it from a file cut in its header); files of other formats, and data after the
// end, are not looked at. The file is read, never mapped: another program may cut it meanwhile.
namespace PictureFileEnd {

bool isCutShort(const QString& path);

} // namespace PictureFileEnd
