#pragma once

#include <QString>

// Whether a JPEG whose file ends without its end-of-image marker still holds its whole
// picture. Some cameras, and copies that lost their last bytes, leave the marker out; the
// decoder draws such a picture whole. Only the decoder can tell whether the entropy-coded
// data reach the last block: it is run over the file at an eighth of the size, and the
// picture ran out when it warned after the file's end or a progressive file left a
// coefficient unrefined. The file is read, never mapped: another program may cut it meanwhile.
namespace JpegScanCheck {

bool runsOutOfData(const QString& path);

} // namespace JpegScanCheck
