#pragma once

#include <QtGlobal>

#include <cstdint>

class QImage;

// Converts 32-bit frames (RGB32, ARGB32, ARGB32_Premultiplied; the alpha byte is ignored, as
// the scaler ignores it) to 8-bit YUV 4:2:0 at their own size, much faster than the general
// scaler. Each chroma sample is the mean of its 2x2 pixels (the scaler's area filter; its
// bicubic filter differs by a few steps at sharp colour edges only).
namespace YuvConversion {

struct Planes
{
    uint8_t* data[3];
    int stride[3];
};

// Whether convert takes the image: one of those formats, even width and height.
bool takes(const QImage& image);
// BT.709 or else BT.601 coefficients; full range (0..255) or else studio range (16..235, 16..240).
void convert(const QImage& image, const Planes& planes, bool bt709, bool fullRange);

} // namespace YuvConversion
