#pragma once

#include <QString>

// What only the decoder can tell of a JPEG's data: it is run over the file at an eighth of the
// size. The file is read, never mapped: another program may cut it meanwhile.
namespace JpegScanCheck {

// Whether a JPEG whose file ends without its end-of-image marker misses part of its picture.
// Some cameras, and copies that lost their last bytes, leave the marker out; the decoder
// draws such a picture whole. The picture ran out when the decoder warned after the file's
// end or a progressive file left a coefficient unrefined.
bool runsOutOfData(const QString& path);
// Whether nothing in the data stops the decoder that reads them through the end marker, as the
// picture reader does (a grey, colour or CMYK picture), or memory runs short before it can
// tell: a picture reader that failed on such a file had no memory for the picture.
bool holdsSoundData(const QString& path);

} // namespace JpegScanCheck
