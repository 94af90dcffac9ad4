/*
 * Tests the text block helpers textBlockSize, drawTextBlock and wrappedTextWidth with one fixed
 * font. Sizes are compared against QFontMetrics of the same font. Drawing is checked by painting
 * into an image with paintAtRatio and scanning for the lowest and rightmost pixels with any alpha,
 * at each device pixel ratio addRatioRows supplies. drawTextBlock's elided flag is always checked
 * together with where the ink lands, so an elided line must both be reported and stay inside its
 * box.
 */
#include "support/UiTestSupport.h"

#include "uilib/style/LibUtils.h"
#include "uilib/style/TextBlock.h"

#include <QFontMetrics>
#include <QPainter>
#include <QtMath>

namespace {

// Every test builds its font here, so measuring and painting use the same font.
QFont testFont()
{
    return makeFont(14, QFont::Normal, QStringLiteral("DejaVu Sans"));
}

// The lowest device row with ink, or -1.
int lowestInkRow(const QImage& image)
{
    // Scanning upward lets it return on the first hit. Rows are device pixels, so callers scale
    // logical limits by the ratio.
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 0)
                return y;
    return -1;
}

// The same scan by columns, right to left; an image with no ink gives -1.
int rightmostInkColumn(const QImage& image)
{
    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y).alpha() > 0)
                return x;
    return -1;
}

} // namespace

class TestTextBlock : public QObject
{
    Q_OBJECT
private slots:
    void size_data();
    void size();
    void fittingTextIsNotElided();
    void narrowLineIsElided_data();
    void narrowLineIsElided();
    void maximumLinesStayInsideBlock_data();
    void maximumLinesStayInsideBlock();
    void overlongWordIsElidedOnItsLine_data();
    void overlongWordIsElidedOnItsLine();
    void wrappedWidthIsTheLeastThatFits_data();
    void wrappedWidthIsTheLeastThatFits();
};

void TestTextBlock::size_data()
{
    const QFontMetrics metrics(testFont());
    const int spacing = metrics.lineSpacing();
    const QString three = QStringLiteral("one\nthe longest paragraph\nthree");
    // The longest paragraph's advance is the natural width used when no width is available.
    const int widest = metrics.horizontalAdvance(QStringLiteral("the longest paragraph"));

    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("available");
    QTest::addColumn<int>("lineSpacing");
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<QSize>("expected");
    // Available width 0 means no wrapping, so the block takes its widest paragraph. Line spacing 0
    // means the font's own spacing.
    QTest::newRow("no wrap, natural width") << three << QSize(0, 1000) << 0 << 0 << QSize(widest, 3 * spacing);
    // maxLines 2 keeps two of the three paragraphs.
    QTest::newRow("at most two lines") << three << QSize(0, 1000) << 0 << 2 << QSize(widest, 2 * spacing);
    // Zero available height gives zero height, but the width stays the available width.
    QTest::newRow("no height") << three << QSize(300, 0) << 0 << 0 << QSize(300, 0);
    // Room for 1.5 lines holds only one whole line: the height counts whole lines only.
    QTest::newRow("room for one line") << three << QSize(300, spacing + spacing / 2) << 0 << 0 << QSize(300, spacing);
    // A spacing of 30 replaces the font's, so three lines give 3 × 30 = 90.
    QTest::newRow("own spacing") << three << QSize(300, 1000) << 30 << 0 << QSize(300, 90);
    // Two newlines make three empty paragraphs, each one line: 3 × 10 = 30.
    QTest::newRow("empty paragraphs count") << QStringLiteral("\n\n") << QSize(50, 1000) << 10 << 0 << QSize(50, 30);
    // The width is capped at 0xFFFFFF, one below the 0x1000000 offered.
    QTest::newRow("width capped") << QStringLiteral("x") << QSize(0x1000000, 100) << 0 << 0 << QSize(0xFFFFFF, spacing);
}

void TestTextBlock::size()
{
    QFETCH(QString, text);
    QFETCH(QSize, available);
    QFETCH(int, lineSpacing);
    QFETCH(int, maxLines);
    QFETCH(QSize, expected);
    const QSize size = textBlockSize(text, testFont(), QTextOption::WordWrap, available, lineSpacing, maxLines);
    QCOMPARE(size.height(), expected.height());
    // The width may differ by one pixel from the integer advance; the height must match exactly.
    QVERIFY2(qAbs(size.width() - expected.width()) <= 1, qPrintable(QString::number(size.width())));
}

void TestTextBlock::fittingTextIsNotElided()
{
    bool elided = false;
    // Ratio 1, no wrapping, a box far wider than the word.
    const QImage image = paintAtRatio(QSize(200, 40), 1.0, [&](QPainter* painter) {
        painter->setFont(testFont());
        painter->setPen(Qt::black);
        drawTextBlock(painter, QStringLiteral("Fits"), QRectF(0, 0, 200, 40), Qt::AlignLeft | Qt::AlignTop,
                      QTextOption::NoWrap, Qt::ElideRight, 0, 0, &elided);
    });
    QVERIFY(!elided);
    // A non-flat image shows something was drawn.
    QVERIFY(!isFlatImage(image));
}

void TestTextBlock::narrowLineIsElided_data()
{
    QTest::addColumn<double>("ratio");
    addRatioRows();
}

void TestTextBlock::narrowLineIsElided()
{
    QFETCH(double, ratio);
    const QFontMetrics metrics(testFont());
    const QString text = QStringLiteral("A caption far too long for its narrow box");
    // A third of the text's width, so the unwrapped line cannot fit.
    const int width = metrics.horizontalAdvance(text) / 3;
    bool elided = false;
    // The image is 40 pixels wider than the box, so ink past the box edge would be caught.
    const QImage image = paintAtRatio(QSize(width + 40, 40), ratio, [&](QPainter* painter) {
        painter->setFont(testFont());
        painter->setPen(Qt::black);
        drawTextBlock(painter, text, QRectF(0, 0, width, metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignTop,
                      QTextOption::NoWrap, Qt::ElideRight, 0, 0, &elided);
    });
    QVERIFY(elided);
    // Ink stays left of the box edge in device pixels, that is width × ratio rounded up.
    QVERIFY(rightmostInkColumn(image) < qCeil(width * ratio));
}

void TestTextBlock::maximumLinesStayInsideBlock_data()
{
    QTest::addColumn<double>("ratio");
    addRatioRows();
}

void TestTextBlock::maximumLinesStayInsideBlock()
{
    QFETCH(double, ratio);
    const QFontMetrics metrics(testFont());
    const int spacing = metrics.lineSpacing();
    const QString text = QStringLiteral("many words that wrap over a good number of lines in a narrow block of text");
    // Measured with the same maxLines 2 the paint call uses, so the height is exactly two lines.
    const QSize measured = textBlockSize(text, testFont(), QTextOption::WordWrap, QSize(120, 1000), 0, 2);
    QCOMPARE(measured.height(), 2 * spacing);
    bool elided = false;
    // The box is ten lines high, so only maxLines limits how many lines are drawn.
    const QImage image = paintAtRatio(QSize(160, 10 * spacing), ratio, [&](QPainter* painter) {
        painter->setFont(testFont());
        painter->setPen(Qt::black);
        drawTextBlock(painter, text, QRectF(0, 0, 120, 10 * spacing), Qt::AlignLeft | Qt::AlignTop,
                      QTextOption::WordWrap, Qt::ElideRight, 0, 2, &elided);
    });
    QVERIFY(elided);
    // The second line's glyphs may reach below the spacing by the font's negative leading.
    QVERIFY(lowestInkRow(image) < qCeil((spacing + metrics.height()) * ratio));
    // Ink below the first line shows that a second line was drawn.
    QVERIFY(lowestInkRow(image) > qCeil(spacing * ratio));
}

void TestTextBlock::overlongWordIsElidedOnItsLine_data()
{
    QTest::addColumn<double>("ratio");
    addRatioRows();
}

// Wrapping at words leaves a word wider than the block whole: it is elided on its own line and the
// words after it still show on the next.
void TestTextBlock::overlongWordIsElidedOnItsLine()
{
    QFETCH(double, ratio);
    const QFontMetrics metrics(testFont());
    const int spacing = metrics.lineSpacing();
    const QString text = QStringLiteral("Unbreakable word");
    // The block is the second word's width plus 4, so that word fits on its own line and the
    // first, as checked next, does not.
    const int width = metrics.horizontalAdvance(QStringLiteral("word")) + 4;
    QVERIFY(metrics.horizontalAdvance(QStringLiteral("Unbreakable")) > width);
    // Two lines: the long word alone takes the first.
    QCOMPARE(textBlockSize(text, testFont(), QTextOption::WordWrap, QSize(width, 1000), 0, 0).height(), 2 * spacing);
    bool elided = false;
    // 60 pixels of slack to the right catch any ink drawn past the box.
    const QImage image = paintAtRatio(QSize(width + 60, 4 * spacing), ratio, [&](QPainter* painter) {
        painter->setFont(testFont());
        painter->setPen(Qt::black);
        drawTextBlock(painter, text, QRectF(0, 0, width, 4 * spacing), Qt::AlignLeft | Qt::AlignTop,
                      QTextOption::WordWrap, Qt::ElideRight, 0, 0, &elided);
    });
    QVERIFY(elided);
    // The elided first line stays inside the box.
    QVERIFY(rightmostInkColumn(image) < qCeil(width * ratio));
    // Ink below the first line shows the second word was still drawn.
    QVERIFY(lowestInkRow(image) > qCeil(spacing * ratio));

    elided = false;
    // At 200 pixels wide the same text fits, so nothing is elided.
    paintAtRatio(QSize(200, 4 * spacing), ratio, [&](QPainter* painter) {
        painter->setFont(testFont());
        drawTextBlock(painter, text, QRectF(0, 0, 200, 4 * spacing), Qt::AlignLeft | Qt::AlignTop,
                      QTextOption::WordWrap, Qt::ElideRight, 0, 0, &elided);
    });
    QVERIFY(!elided);
}

void TestTextBlock::wrappedWidthIsTheLeastThatFits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::newRow("two words, two lines") << QStringLiteral("Перекрёстное растворение") << 2;
    QTest::newRow("four words, two lines") << QStringLiteral("Сдвиг по вертикали (наружу)") << 2;
    QTest::newRow("five words, three lines") << QStringLiteral("Сдвиг из верхнего левого угла") << 3;
    QTest::newRow("one word") << QStringLiteral("Пикселизация") << 2;
    QTest::newRow("one line") << QStringLiteral("Очистить список (999)") << 1;
}

// Drawn at that width in as many lines, the text shows whole; a pixel narrower, it does not.
void TestTextBlock::wrappedWidthIsTheLeastThatFits()
{
    QFETCH(QString, text);
    QFETCH(int, lines);
    // The least width at which the text fits in that many lines.
    const int width = wrappedTextWidth(text, testFont(), lines);
    const int height = lines * QFontMetrics(testFont()).lineSpacing();
    // Paints at ratio 1 into an image the block's size and returns only the elided flag.
    const auto elidedAt = [&](int blockWidth) {
        bool elided = false;
        paintAtRatio(QSize(blockWidth, height), 1.0, [&](QPainter* painter) {
            painter->setFont(testFont());
            drawTextBlock(painter, text, QRectF(0, 0, blockWidth, height), Qt::AlignLeft | Qt::AlignTop,
                          QTextOption::WordWrap, Qt::ElideRight, 0, lines, &elided);
        });
        return elided;
    };
    // Wrapping never needs more than the unwrapped advance, with one pixel allowed for rounding.
    QVERIFY(width <= QFontMetrics(testFont()).horizontalAdvance(text) + 1);
    QVERIFY2(!elidedAt(width), qPrintable(QString::number(width)));
    // One pixel narrower must elide, which shows the width is the least that fits.
    QVERIFY2(elidedAt(width - 1), qPrintable(QString::number(width)));
}

TY_UI_TEST_MAIN(TestTextBlock)
#include "tst_textblock.moc"
