/*
 * Qt Test cases for the text, icon and text-with-icon label widgets. They check eliding of plain
 * text and the cut text offered as a tooltip, and the minimum width and size policy that eliding
 * brings. They also check word wrap that may break inside a word, wrap to a set count of lines,
 * the fade of a disabled label, and icon sizes and painting. Each slot builds its own widget, sets
 * properties, and forces a paint with grab() or renderWidget before reading results. Expected
 * widths and heights are worked out from font metrics of the widget's own font, so the checks do
 * not depend on the platform's fonts.
 */
#include "support/UiTestSupport.h"

#include "uilib/controls/CWidgetIcon.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/controls/CWidgetTextIcon.h"
#include "uilib/style/CIcon.h"
#include "uilib/style/COpacityEffect.h"
#include "uilib/style/TextBlock.h"

#include <QHelpEvent>
#include <QSignalSpy>
#include <QToolTip>
#include <QtMath>

namespace {
// Used where a label half its width must cut it, and as the exact tooltip expected for the cut
// text.
const QString LongText = QStringLiteral("A caption far too long for a narrow label");
}

// Each private slot is one test case, run in declaration order; a slot ending in _data fills rows
// for the slot of the same name, which then runs once per row.
class TestLabels : public QObject
{
    Q_OBJECT
private slots:
    void plainTextElidesWhileNarrow();
    void richTextIsNeverElided();
    void elidingMinimumWidthAndPolicy();
    void kindEightElidesRight();
    void textChangedOncePerChange();
    void wrapAnywhereBreaksLongWord_data();
    void wrapAnywhereBreaksLongWord();
    void wrapAnywhereKeepsShortWordsWhole_data();
    void wrapAnywhereKeepsShortWordsWhole();
    void wrapLinesShowWholeDownToLeastWidth_data();
    void wrapLinesShowWholeDownToLeastWidth();
    void linkInsideBrokenWordStillWorks();
    void disabledLabelFades();
    void iconAlignmentAndSizes();
    void disabledIconPaintsFainter();
    void textIconPaintsLikeButton();
};

void TestLabels::plainTextElidesWhileNarrow()
{
    CWidgetText label;
    label.setElideMode(Qt::ElideRight);
    label.setText(LongText);
    // The text's full advance in pixels: half of it forces a cut, and the text plus 20 px of room
    // must show whole.
    const int whole = label.fontMetrics().horizontalAdvance(LongText);
    label.resize(whole / 2, 30);
    label.show();
    // isElided is read only after grab(), which paints the label at its current size.
    label.grab();
    QVERIFY(label.isElided());
    // Cut, the whole text shows as the tooltip, unless the label has one of its own.
    const auto askToolTip = [&label] {
        // A tooltip help event at a point inside the label, as a hovering pointer would send.
        QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), label.mapToGlobal(QPoint(4, 4)));
        QCoreApplication::sendEvent(&label, &help);
    };
    const auto hideToolTip = [] {
        QToolTip::hideText();
        // QTRY polls the event loop until the tooltip is gone, so the next request starts with
        // none shown.
        QTRY_VERIFY(!QToolTip::isVisible());
    };
    askToolTip();
    QTRY_COMPARE(QToolTip::text(), LongText);
    hideToolTip();
    label.setToolTip(QStringLiteral("Own"));
    askToolTip();
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Own"));
    hideToolTip();
    // The own tooltip is cleared first, so the final check proves that a label whose text fits
    // offers no tooltip at all.
    label.setToolTip(QString());
    label.resize(whole + 20, 30);
    label.grab();
    QVERIFY(!label.isElided());
    askToolTip();
    QVERIFY(!QToolTip::isVisible());
}

void TestLabels::richTextIsNeverElided()
{
    CWidgetText label;
    label.setElideMode(Qt::ElideRight);
    // The same long text as markup; at 40 px plain text would be cut, yet the label reports no
    // eliding.
    label.setText("<b>" + LongText + "</b>");
    label.resize(40, 30);
    label.show();
    label.grab();
    QVERIFY(!label.isElided());
}

void TestLabels::elidingMinimumWidthAndPolicy()
{
    CWidgetText label;
    // Left 2 plus right 3 gives the 5 px added to every expected width below.
    label.setContentsMargins(2, 1, 3, 1);
    label.setText(LongText);
    label.setElideMode(Qt::ElideRight);
    // Eliding sets the policy to Maximum; ElideNone gives Preferred back.
    QCOMPARE(label.sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);
    const QFontMetrics metrics(label.font());
    // Before any paint the least width is that of "..." plus the 5 px of margins; after a 60 px
    // paint it becomes "A..." plus 5, the first letter followed by the dots.
    QCOMPARE(label.minimumSizeHint().width(), metrics.boundingRect("...").width() + 5);
    label.resize(60, 30);
    label.grab();
    QCOMPARE(label.minimumSizeHint().width(), metrics.boundingRect("A...").width() + 5);
    label.setElideMode(Qt::ElideNone);
    QCOMPARE(label.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
}

void TestLabels::kindEightElidesRight()
{
    // The only check is that a label built with this argument starts with right eliding.
    CWidgetText label(8);
    QCOMPARE(label.elideMode(), Qt::ElideRight);
}

void TestLabels::textChangedOncePerChange()
{
    CWidgetText label;
    QSignalSpy spy(&label, &CWidgetText::textChanged);
    label.setText("one");
    // Setting the same text again emits nothing, so the spy reads 1, then 2 after a real change.
    label.setText("one");
    QCOMPARE(spy.size(), 1);
    label.setText("two");
    QCOMPARE(spy.size(), 2);
}

void TestLabels::wrapAnywhereBreaksLongWord_data()
{
    QTest::addColumn<QString>("text");
    // One 120-letter word with no break point; the rich row puts the first letter in bold so the
    // letters match and only markup differs.
    const QString word(120, QLatin1Char('w'));
    QTest::newRow("plain") << word;
    QTest::newRow("rich") << "<b>w</b>" + word.mid(1);
}

void TestLabels::wrapAnywhereBreaksLongWord()
{
    QFETCH(QString, text);
    CWidgetText label;
    label.setWordWrap(true);
    label.setText(text);
    const int lineHeight = QFontMetrics(label.font()).height();
    // A plain word wrap cannot break a single word, so it stays under two lines high even where
    // 200 px cannot hold it.
    QVERIFY(label.heightForWidth(200) < 2 * lineHeight);
    label.setWrapAnywhere(true);
    // Breaking anywhere, 120 letters at 200 px take more than three lines; turning it off below
    // brings back one line.
    QVERIFY(label.heightForWidth(200) > 3 * lineHeight);
    label.resize(200, label.heightForWidth(200));
    label.show();
    // A non-flat picture shows that the broken lines really paint.
    QVERIFY(!isFlatImage(label.grab().toImage()));
    label.setWrapAnywhere(false);
    QVERIFY(label.heightForWidth(200) < 2 * lineHeight);
}

void TestLabels::wrapAnywhereKeepsShortWordsWhole_data()
{
    QTest::addColumn<QString>("text");
    // 110 letters, a space, 15 letters, a space and 15 letters.
    const QString words = QString(110, QLatin1Char('w')) + " " + QString(15, QLatin1Char('w')) + " "
                          + QString(15, QLatin1Char('w'));
    QTest::newRow("plain") << words;
    QTest::newRow("rich") << "<b>w</b>" + words.mid(1);
}

// In lines of 30 letters the long word takes four, its last one 20 letters long; each word of 15
// after it takes a line of its own instead of filling the room before it.
void TestLabels::wrapAnywhereKeepsShortWordsWhole()
{
    QFETCH(QString, text);
    CWidgetText label;
    label.setWordWrap(true);
    label.setText(text);
    label.setWrapAnywhere(true);
    const QFontMetricsF metrics(label.font());
    // Rounded up and 1 px more, so exactly 30 letters fit each line and a 31st does not.
    const int width = qCeil(metrics.horizontalAdvance(QString(30, QLatin1Char('w')))) + 1;
    // Height divided by line spacing and rounded gives the line count: 4 for the long word plus 1
    // each for the two short words.
    QCOMPARE(qRound(label.heightForWidth(width) / metrics.lineSpacing()), 6);
}

void TestLabels::wrapLinesShowWholeDownToLeastWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    // Each row gives a text and the number of lines it may wrap into; the one-word row covers text
    // with no break point.
    QTest::newRow("four words, two lines") << QStringLiteral("Растянуть по размеру экрана") << 2;
    QTest::newRow("two words, two lines") << QStringLiteral("Приглушение аудио") << 2;
    QTest::newRow("four words, three lines") << QStringLiteral("Растянуть по размеру экрана") << 3;
    QTest::newRow("one word") << QStringLiteral("FPS") << 2;
}

// Preferred on one line, the label narrows down to the width at which its text takes the wrap
// lines, as high as they are there, and shows it whole at each width between.
void TestLabels::wrapLinesShowWholeDownToLeastWidth()
{
    QFETCH(QString, text);
    QFETCH(int, lines);
    QWidget window;
    auto* label = new CWidgetText(&window);
    // Horizontal margins 2 plus 3 give the 5 px added to each width.
    label->setContentsMargins(2, 0, 3, 1);
    label->setText(text);
    label->setWrapLines(lines);
    const QFont font = label->font();
    // The preferred width fits the text on one line, while the least width fits it in the given
    // number of lines.
    QCOMPARE(label->sizeHint().width(), 5 + wrappedTextWidth(text, font, 1));
    const int least = 5 + wrappedTextWidth(text, font, lines);
    QCOMPARE(label->minimumSizeHint().width(), least);
    QVERIFY(label->hasHeightForWidth());
    // At its preferred width the label asks exactly the height of its size hint, so the one-line
    // state agrees with heightForWidth.
    QCOMPARE(label->heightForWidth(label->sizeHint().width()), label->sizeHint().height());
    // At the least width the text wraps into no more lines than allowed.
    QVERIFY(wrappedLines(QFontMetricsF(font), text, least - 5).size() <= lines);
    window.resize(label->sizeHint().width(), label->heightForWidth(least));
    window.show();
    // Steps down one pixel at a time from preferred to least width, giving the label the height it
    // asks for at each; the string reports any text not shown whole and is printed on failure.
    for (int width = label->sizeHint().width(); width >= least; --width) {
        label->setGeometry(0, 0, width, label->heightForWidth(width));
        const QString cut = textsNotWhole(&window);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
    }
}

void TestLabels::linkInsideBrokenWordStillWorks()
{
    CWidgetText label;
    label.setWordWrap(true);
    // A link over the first four letters of a 120-letter word that must be broken.
    label.setText("<a href=\"go\">wwww</a>" + QString(116, QLatin1Char('w')));
    label.setWrapAnywhere(true);
    label.resize(200, label.heightForWidth(200));
    label.show();
    label.grab();
    QSignalSpy spy(&label, &QLabel::linkActivated);
    const QFontMetrics metrics(label.font());
    // Two letters in and half a line down, inside the link on the first broken line.
    const QPoint pos = label.contentsRect().topLeft() + QPoint(metrics.horizontalAdvance("ww"), metrics.height() / 2);
    QTest::mouseMove(&label, pos);
    QTest::mouseClick(&label, Qt::LeftButton, Qt::NoModifier, pos);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("go"));
    // The word is still broken into more than three lines after the click.
    QVERIFY(label.heightForWidth(200) > 3 * metrics.height());
}

void TestLabels::disabledLabelFades()
{
    ManualAnimationClock clock;
    CWidgetText label;
    label.setText("Faded");
    label.show();
    label.setEnabled(false);
    // The fade is checked after the clock moves 2000 ms each way; re-enabled, the opacity comes
    // back to exactly 1.0.
    clock.advance(2000);
    // The fade works through a COpacityEffect set as the label's graphics effect; a failed cast
    // leaves null and fails the check.
    auto* effect = dynamic_cast<COpacityEffect*>(label.graphicsEffect());
    QVERIFY(effect);
    QVERIFY(effect->opacity() < 1.0);
    label.setEnabled(true);
    clock.advance(2000);
    QCOMPARE(effect->opacity(), 1.0);
}

void TestLabels::iconAlignmentAndSizes()
{
    CWidgetIcon empty;
    // 132 is Qt::AlignHCenter (4) plus Qt::AlignVCenter (128), that is, centred both ways.
    QCOMPARE(int(empty.alignment()), 132);
    empty.setContentsMargins(2, 3, 4, 5);
    // With no icon the base size is -1 each way; margins add 2+4 across and 3+5 down, giving 5 by
    // 7.
    QCOMPARE(empty.minimumSizeHint(), QSize(-1 + 6, -1 + 8));
    QTemporaryDir dir;
    const QString path = writeSquareSvg(dir.filePath("square.svg"), 16, "#ff0000");
    CWidgetIcon icon(path);
    icon.setContentsMargins(1, 1, 1, 1);
    // The size hint is the icon's default size plus 1+1 of margins on each axis; a 24 px icon size
    // gives 26 by 26.
    QCOMPARE(icon.sizeHint(), icon.icon()->defaultSize() + QSize(2, 2));
    icon.setIconSize(QSize(24, 24));
    QCOMPARE(icon.sizeHint(), QSize(26, 26));
}

void TestLabels::disabledIconPaintsFainter()
{
    QTemporaryDir dir;
    const QString path = writeSquareSvg(dir.filePath("square.svg"), 16, "#ff0000");
    CWidgetIcon icon(path);
    icon.setIconSize(QSize(16, 16));
    icon.resize(16, 16);
    // Alpha of the centre pixel of the 16 px red square, fully opaque while enabled.
    const int enabled = renderWidget(&icon, 1.0).pixelColor(8, 8).alpha();
    icon.setEnabled(false);
    const int disabled = renderWidget(&icon, 1.0).pixelColor(8, 8).alpha();
    QCOMPARE(enabled, 255);
    // Disabled it paints at about 0.7 opacity: 0.7 * 255 = 178.5, rounded to 179, with 2 of
    // tolerance.
    QVERIFY(qAbs(disabled - qRound(0.7 * 255)) <= 2);
}

void TestLabels::textIconPaintsLikeButton()
{
    CWidgetTextIcon widget(12);
    widget.setText("Shown");
    // The width must hold the text measured in the widget's textFont.
    QVERIFY(widget.sizeHint().width() >= QFontMetrics(widget.textFont()).horizontalAdvance("Shown"));
    widget.resize(widget.sizeHint());
    QVERIFY(!isFlatImage(renderWidget(&widget, 1.0)));
}

TY_UI_TEST_MAIN(TestLabels)
#include "tst_labels.moc"
