/*
 * Measures and draws plain text as fixed-height lines, splitting it at '\n' into paragraphs that
 * are each laid out with QTextLayout. textBlockSize counts the lines that fit by line count and
 * height, and drawTextBlock uses that size to place the block in its rect. It then walks the lines
 * with the same stop rule, eliding where text would overflow. wrappedTextWidth finds, by binary
 * search over fitsInLines, the narrowest width that keeps the text within a line count.
 */
#include "uilib/style/TextBlock.h"

#include "uilib/style/DrawPrimitives.h"
#include "uilib/style/LibUtils.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

// Caps the width textBlockSize reports when wrapping, whatever width is available.
constexpr int MaxWidth = 0xFFFFFF;
// Text layout widths carry rounding of a fraction of a pixel.
constexpr double kWidthTolerance = 0.5;

// A positive value wins; e.g. 18 gives 18 for any font, while 0 gives the font's own spacing.
int resolveSpacing(const QFont& font, int lineSpacing)
{
    return lineSpacing > 0 ? lineSpacing : QFontMetrics(font).lineSpacing();
}

QStringList paragraphs(const QString& text)
{
    // Empty paragraphs are kept: "a\n\nb" gives three, the middle one empty, and a trailing
    // newline adds an empty last one.
    return text.split(QLatin1Char('\n'));
}

// Whether every paragraph, wrapped at words to the width, keeps each line within it and all of
// them take at most `maxLines` lines.
bool fitsInLines(const QStringList& texts, const QFont& font, int width, int maxLines)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    int lines = 0;
    for (const QString& paragraph : texts) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        // Lines are counted across all paragraphs, and the check stops at the first line past the
        // limit.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // Without the drawing's tolerance: a width measured here holds on any device.
            if (++lines > maxLines || line.naturalTextWidth() > width) {
                layout.endLayout();
                return false;
            }
        }
        layout.endLayout();
    }
    return true;
}

} // namespace

int wrappedTextWidth(const QString& text, const QFont& font, int maxLines)
{
    const QStringList texts = paragraphs(text);
    // The widest unwrapped paragraph bounds the search: at that width no paragraph needs to wrap.
    const QFontMetricsF metrics(font);
    double whole = 0;
    for (const QString& paragraph : texts)
        whole = std::max(whole, metrics.horizontalAdvance(paragraph));
    // Wider never takes more lines: the least width that fits is found by halving.
    int low = 0;
    int high = int(std::ceil(whole));
    while (low < high) {
        // The midpoint rounds down, so low rises or high falls on each pass and the loop ends.
        // Example: a 40 px text with maxLines 1 tries 20, 30 and so on, ending at 40. If no width
        // fits, for example with more paragraphs than maxLines or with maxLines 0, the search ends
        // at the full width. Empty text returns 0.
        const int middle = (low + high) / 2;
        if (fitsInLines(texts, font, middle, maxLines))
            high = middle;
        else
            low = middle + 1;
    }
    return high;
}

QSize textBlockSize(const QString& text, const QFont& font, QTextOption::WrapMode wrapMode,
                    const QSize& available, int lineSpacing, int maxLines)
{
    const int spacing = resolveSpacing(font, lineSpacing);
    const QFontMetrics metrics(font);
    // Without a width each line is as wide as the rest of its paragraph: nothing wraps.
    const bool wraps = available.width() >= 1;
    QTextOption option;
    option.setWrapMode(wraps ? wrapMode : QTextOption::NoWrap);
    int lines = 0;
    double height = 0;
    double widest = 0;
    bool full = false;
    for (const QString& paragraph : paragraphs(text)) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            if (wraps)
                line.setLineWidth(available.width());
            else
                line.setLineWidth(metrics.horizontalAdvance(paragraph.mid(line.textStart())));
            const bool withinCount = maxLines <= 0 || lines + 1 <= maxLines;
            // Stops at the first line that would exceed the count or the height. Example: spacing
            // 20 and height 50 allow two lines (40); a third would need 60. An available height
            // below 1 gives no lines and a height of 0.
            if (!withinCount || available.height() < 1 || available.height() < height + spacing) {
                full = true;
                break;
            }
            ++lines;
            height += spacing;
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout.endLayout();
        // Once full, later paragraphs are not measured at all.
        if (full)
            break;
    }
    // A wrapping block reports the full available width, not its widest line; only NoWrap reports
    // the widest line.
    const double width = wraps ? std::min(available.width(), MaxWidth) : widest;
    return QSize(int(std::round(width)), int(std::round(height)));
}

void drawTextBlock(QPainter* painter, const QString& text, const QRectF& rect, Qt::Alignment alignment,
                   QTextOption::WrapMode wrapMode, Qt::TextElideMode elideMode, int lineSpacing, int maxLines,
                   bool* elided)
{
    const QFont font = painter->font();
    // The rect's size is converted to whole pixels, and its height sets how many lines are drawn.
    const QSize size = textBlockSize(text, font, wrapMode, rect.size().toSize(), lineSpacing, maxLines);
    const QRectF block = alignRectInArea(QSizeF(size), alignment, rect, true);
    const int spacing = resolveSpacing(font, lineSpacing);
    const QFontMetricsF metrics(font);
    const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const auto snap = [ratio](const QPointF& p) {
        // On fractional ratios, points snap to device pixels: at 1.5, y 10.4 → round(15.6)/1.5 ≈
        // 10.67.
        if (isWholeRatio(ratio))
            return p;
        return QPointF(std::round(p.x() * ratio) / ratio, std::round(p.y() * ratio) / ratio);
    };

    // Only the horizontal alignment bits go to the layout; vertical placement is already done by
    // the block rect.
    QTextOption option(Qt::Alignment(int(alignment) & 0x1f));
    option.setWrapMode(wrapMode);
    double y = block.top();
    const double x = block.left();
    int count = 0;
    for (const QString& paragraph : paragraphs(text)) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(block.width());
            // Lines are laid out at the origin and moved when drawn, so y advances by the fixed
            // spacing, not the font's line height.
            line.setPosition(QPointF(0, 0));
            ++count;
            // This is the last line when the count is reached or the next line would pass the
            // bottom. Example: top 0, spacing 20, bottom 50 makes the second line (y 20, 60 > 50)
            // the last, matching textBlockSize. The 1e-9 margin absorbs floating-point error.
            const bool last = (maxLines > 0 && count >= maxLines) || y + 2 * spacing > block.bottom() + 1e-9;
            const QString rest = paragraph.mid(line.textStart());
            // A word wider than the block, which wrapping at words leaves whole, is elided on its line.
            const bool overlong = line.naturalTextWidth() > block.width() + kWidthTolerance;
            const bool restFits = metrics.horizontalAdvance(rest) <= block.width();
            // A line is drawn as laid out unless eliding is on and it is too wide, or it is last
            // and the rest of its paragraph does not fit.
            if (elideMode == Qt::ElideNone || (!overlong && (!last || restFits))) {
                line.draw(painter, snap(QPointF(x, y)));
            } else {
                // The last line elides the whole rest of its paragraph; an overlong earlier line
                // elides only its own trimmed text.
                const QString cut = last ? rest : paragraph.mid(line.textStart(), line.textLength()).trimmed();
                const QString shown = metrics.elidedText(cut, elideMode, std::round(block.width()));
                const double shownWidth = metrics.horizontalAdvance(shown);
                double left = block.left();
                // drawText at a point does no alignment, so the elided text is placed by hand
                // within the block.
                if (alignment & Qt::AlignRight)
                    left = block.right() - shownWidth;
                else if (alignment & Qt::AlignHCenter)
                    left = block.left() + (block.width() - shownWidth) / 2;
                // drawText takes the baseline, so y is shifted down by the ascent to match
                // line.draw, which takes the top.
                painter->drawText(snap(QPointF(left, y + metrics.ascent())), shown);
                // Only ever set to true here, so the caller must clear it first.
                if (elided)
                    *elided = true;
            }
            // Drawing ends here even if more paragraphs follow.
            if (last) {
                layout.endLayout();
                return;
            }
            y += spacing;
        }
        layout.endLayout();
    }
}
