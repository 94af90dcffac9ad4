#pragma once

#include <QString>

// Whether a JPEG or PNG file holds its whole picture, found from its structure without
// decoding it: a JPEG must reach its end-of-image marker, a PNG its IEND chunk. A file cut
// short would otherwise be decoded half grey (JPEG) or make the PNG library print its own
// error. The format is told by the file's first bytes (a reader cannot tell it from a file cut
// in its header); files of other formats, and data after the end, are not looked at.
namespace PictureFileEnd {

bool isCutShort(const QString& path);

} // namespace PictureFileEnd
