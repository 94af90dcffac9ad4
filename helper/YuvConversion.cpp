#include "helper/YuvConversion.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Coefficients are fixed point with this many fraction bits: below 2^15, as 16-bit lanes need.
constexpr int kShift = 15;
// A chroma sample sums four pixels: two more bits to shift away.
constexpr int kChromaShift = kShift + 2;

// Per pixel, in the order of a pixel's bytes in memory: blue, green, red, (alpha).
struct Weights
{
    int blue, green, red;
};

struct Coefficients
{
    Weights y, u, v;
    int yOffset; // with the rounding half
    int chromaOffset;
};

Coefficients coefficients(bool bt709, bool fullRange)
{
    const double kr = bt709 ? 0.2126 : 0.299;
    const double kb = bt709 ? 0.0722 : 0.114;
    const double kg = 1 - kr - kb;
    const double luma = fullRange ? 1.0 : 219.0 / 255;
    const double chroma = fullRange ? 1.0 : 224.0 / 255;
    const auto fixed = [](double value) { return int(std::lround(value * (1 << kShift))); };
    const double u = chroma / (2 * (1 - kb));
    const double v = chroma / (2 * (1 - kr));
    Coefficients c;
    c.y = {fixed(kb * luma), fixed(kg * luma), fixed(kr * luma)};
    c.u = {fixed((1 - kb) * u), fixed(-kg * u), fixed(-kr * u)};
    c.v = {fixed(-kb * v), fixed(-kg * v), fixed((1 - kr) * v)};
    c.yOffset = ((fullRange ? 0 : 16) << kShift) + (1 << (kShift - 1));
    c.chromaOffset = (128 << kChromaShift) + (1 << (kChromaShift - 1));
    return c;
}

int channel(quint32 pixel, int shift)
{
    return int((pixel >> shift) & 0xff);
}

int weigh(const Weights& w, int blue, int green, int red)
{
    return w.blue * blue + w.green * green + w.red * red;
}

uint8_t clampByte(int value)
{
    return uint8_t(std::clamp(value, 0, 255));
}

// From column `from` on, one pixel pair at a time.
void convertPairTail(const quint32* above, const quint32* below, uint8_t* yAbove, uint8_t* yBelow,
                     uint8_t* u, uint8_t* v, int from, int width, const Coefficients& c)
{
    for (int x = from; x < width; x += 2) {
        int blue = 0, green = 0, red = 0;
        for (const quint32* row : {above, below}) {
            uint8_t* luma = row == above ? yAbove : yBelow;
            for (int i = x; i < x + 2; ++i) {
                const int b = channel(row[i], 0), g = channel(row[i], 8), r = channel(row[i], 16);
                luma[i] = clampByte((weigh(c.y, b, g, r) + c.yOffset) >> kShift);
                blue += b;
                green += g;
                red += r;
            }
        }
        u[x / 2] = clampByte((weigh(c.u, blue, green, red) + c.chromaOffset) >> kChromaShift);
        v[x / 2] = clampByte((weigh(c.v, blue, green, red) + c.chromaOffset) >> kChromaShift);
    }
}

#ifdef __SSE2__

// The weights for a pair of pixels' 16-bit blue, green, red and alpha lanes.
__m128i pairWeights(const Weights& w)
{
    return _mm_setr_epi16(short(w.blue), short(w.green), short(w.red), 0, short(w.blue),
                          short(w.green), short(w.red), 0);
}

// Sums neighbouring 32-bit lanes: (a0 + a1, a2 + a3, b0 + b1, b2 + b3).
__m128i pairSums(__m128i a, __m128i b)
{
    const __m128 fa = _mm_castsi128_ps(a);
    const __m128 fb = _mm_castsi128_ps(b);
    return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0))),
                         _mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1))));
}

// The weighted sums of four pixels given as two pairs of 16-bit channels.
__m128i weighFour(__m128i pair01, __m128i pair23, __m128i weights)
{
    return pairSums(_mm_madd_epi16(pair01, weights), _mm_madd_epi16(pair23, weights));
}

// Eight 32-bit values shifted down, as bytes in the low half.
__m128i toBytes(__m128i low, __m128i high, __m128i offset, int shift)
{
    const __m128i a = _mm_srai_epi32(_mm_add_epi32(low, offset), shift);
    const __m128i b = _mm_srai_epi32(_mm_add_epi32(high, offset), shift);
    const __m128i words = _mm_packs_epi32(a, b);
    return _mm_packus_epi16(words, words);
}

struct Lanes
{
    __m128i y, u, v, yOffset, chromaOffset;
};

// Luma of eight pixels as bytes in the low half, and their channel pairs summed into sums[4].
__m128i lumaOfEight(const quint32* row, const Lanes& lanes, __m128i sums[4])
{
    const __m128i zero = _mm_setzero_si128();
    __m128i y[2];
    for (int half = 0; half < 2; ++half) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * half));
        const __m128i low = _mm_unpacklo_epi8(pixels, zero);
        const __m128i high = _mm_unpackhi_epi8(pixels, zero);
        y[half] = weighFour(low, high, lanes.y);
        sums[2 * half] = _mm_add_epi16(sums[2 * half], low);
        sums[2 * half + 1] = _mm_add_epi16(sums[2 * half + 1], high);
    }
    return toBytes(y[0], y[1], lanes.yOffset, kShift);
}

// Four chroma samples of the eight columns whose two rows' channels sums[4] holds, as bytes.
__m128i chromaOfEight(const __m128i sums[4], __m128i weights, __m128i offset)
{
    const __m128i columns03 = weighFour(sums[0], sums[1], weights);
    const __m128i columns47 = weighFour(sums[2], sums[3], weights);
    const __m128i samples = pairSums(columns03, columns47);
    return toBytes(samples, samples, offset, kChromaShift);
}

// Columns from 0 in steps of eight; returns where it stopped.
int convertPairSimd(const quint32* above, const quint32* below, uint8_t* yAbove, uint8_t* yBelow,
                    uint8_t* u, uint8_t* v, int width, const Coefficients& c)
{
    const Lanes lanes{pairWeights(c.y), pairWeights(c.u), pairWeights(c.v), _mm_set1_epi32(c.yOffset),
                      _mm_set1_epi32(c.chromaOffset)};
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        __m128i sums[4] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(),
                           _mm_setzero_si128()};
        _mm_storel_epi64(reinterpret_cast<__m128i*>(yAbove + x), lumaOfEight(above + x, lanes, sums));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(yBelow + x), lumaOfEight(below + x, lanes, sums));
        const int u4 = _mm_cvtsi128_si32(chromaOfEight(sums, lanes.u, lanes.chromaOffset));
        const int v4 = _mm_cvtsi128_si32(chromaOfEight(sums, lanes.v, lanes.chromaOffset));
        std::memcpy(u + x / 2, &u4, 4);
        std::memcpy(v + x / 2, &v4, 4);
    }
    return x;
}

#else

int convertPairSimd(const quint32*, const quint32*, uint8_t*, uint8_t*, uint8_t*, uint8_t*, int,
                    const Coefficients&)
{
    return 0;
}

#endif

} // namespace

bool YuvConversion::takes(const QImage& image)
{
    const QImage::Format format = image.format();
    const bool blueGreenRed = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied;
    return blueGreenRed && image.width() % 2 == 0 && image.height() % 2 == 0;
}

void YuvConversion::convert(const QImage& image, const Planes& planes, bool bt709, bool fullRange)
{
    const Coefficients c = coefficients(bt709, fullRange);
    const int width = image.width();
    for (int y = 0; y < image.height(); y += 2) {
        const auto* above = reinterpret_cast<const quint32*>(image.constScanLine(y));
        const auto* below = reinterpret_cast<const quint32*>(image.constScanLine(y + 1));
        uint8_t* yAbove = planes.data[0] + qsizetype(y) * planes.stride[0];
        uint8_t* yBelow = yAbove + planes.stride[0];
        uint8_t* u = planes.data[1] + qsizetype(y / 2) * planes.stride[1];
        uint8_t* v = planes.data[2] + qsizetype(y / 2) * planes.stride[2];
        const int done = convertPairSimd(above, below, yAbove, yBelow, u, v, width, c);
        convertPairTail(above, below, yAbove, yBelow, u, v, done, width, c);
    }
}
