/*
 * Tests CTextEdit across its style kinds. It covers: the look taken from the current palette;
 * growing to the wrapped document in kind 35; viewport and scroll bar placement inside border and
 * padding; text setters that report only real changes; the maxLength limit for each way text gets
 * in; focus signals; and deferred repaint after a key press. Geometry tests show a window and wait
 * for it to be exposed before reading positions. documentHeight lays the text out in a separate
 * document to give the height the edit must report. enter turns each Input value into real key,
 * clipboard-paste or input-method events.
 */
#include "support/UiTestSupport.h"

#include "uilib/controls/CAnimationScrollBar.h"
#include "uilib/controls/CTextEdit.h"
#include "uilib/style/CStyle.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextDocument>
#include <QVBoxLayout>

// Lets QMargins be a QTest data column.
Q_DECLARE_METATYPE(QMargins)

namespace {

// Ends in a space, so repeated copies stay separate words and can wrap.
const QString Words = QStringLiteral("a slide show of summer photos with music and captions that wrap ");

// The height of the text laid out in a document of its own with the edit's font and margin.
int documentHeight(const CTextEdit& edit, const QString& text, int textWidth)
{
    // A separate document, so the edit's own document is never touched while measuring.
    QTextDocument document;
    document.setDefaultFont(edit.document()->defaultFont());
    // 4 px is the document margin the rest of the file relies on: viewportMargins shows padding 4
    // giving a zero viewport inset.
    document.setDocumentMargin(4.0);
    document.setPlainText(text);
    document.setTextWidth(textWidth);
    // Rounded because heightForWidth returns whole pixels.
    return qRound(document.size().height());
}

// How the user puts text into the edit.
enum class Input { Keys, Enter, Backspace, Paste, Commit };

void enter(CTextEdit* edit, Input input, const QString& text)
{
    switch (input) {
    case Input::Keys: typeText(edit, text); break;
    case Input::Enter: QTest::keyClick(edit, Qt::Key_Return); break;
    case Input::Backspace: QTest::keyClick(edit, Qt::Key_Backspace); break;
    case Input::Paste:
        // Paste goes through the system clipboard and Ctrl+V, as a user would do it.
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        break;
    case Input::Commit: {
        // A commit with no preedit text inserts the text the way an input method does.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(edit, &commit);
        break;
    }
    }
}

} // namespace

// Registered so Input can be a QTest data column.
Q_DECLARE_METATYPE(Input)

class TestTextEdit : public QObject
{
    Q_OBJECT
private slots:
    void looksByKind_data();
    void looksByKind();
    void heightFollowsWrappedDocument_data();
    void heightFollowsWrappedDocument();
    void growingEditInLayout();
    void minimumSizeHint();
    void viewportMargins_data();
    void viewportMargins();
    void scrollBarsInsideBorder();
    void ownScrollBarOnlyWhereLinesOverflow_data();
    void ownScrollBarOnlyWhereLinesOverflow();
    void setText_data();
    void setText();
    void focusSignals();
    void maxLengthKeepsTheText_data();
    void maxLengthKeepsTheText();
    void keyPressPaintsOnce();
};

void TestTextEdit::looksByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("grows");
    QTest::newRow("default 34") << 34 << false;
    QTest::newRow("growing 35") << 35 << true;
    // A kind other than 34 and 35 behaves like 34.
    QTest::newRow("foreign kind 30") << 30 << false;
}

void TestTextEdit::looksByKind()
{
    QFETCH(int, kind);
    QFETCH(bool, grows);
    CTextEdit edit(kind, nullptr);
    Cpalette* palette = currentPalette();
    // Colours, padding and text colour all come from the current palette.
    QCOMPARE(edit.backgroundColors(), palette->colorSet(4));
    QCOMPARE(edit.borderColors(), palette->colorSet(5));
    QCOMPARE(edit.padding(), palette->margins(7));
    QCOMPARE(edit.palette().color(QPalette::Active, QPalette::Text), palette->textColor());
    // A scroll area takes no minimum height from the box look.
    QCOMPARE(edit.minimumHeight(), 0);
    // Only kind 35 grows: it turns on fitToDocument and height-for-width and uses Preferred
    // policies, while the others expand both ways.
    QCOMPARE(edit.fitToDocument(), grows);
    QCOMPARE(edit.hasHeightForWidth(), grows);
    const QSizePolicy::Policy policy = grows ? QSizePolicy::Preferred : QSizePolicy::Expanding;
    QCOMPARE(edit.sizePolicy().horizontalPolicy(), policy);
    QCOMPARE(edit.sizePolicy().verticalPolicy(), policy);
    if (!grows)
        QCOMPARE(edit.heightForWidth(300), -1);
    // The default constructor gives kind 34.
    QCOMPARE(CTextEdit().styleKind(), 34);
}

void TestTextEdit::heightFollowsWrappedDocument_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("textWidth");
    const QString longText = Words.repeated(4);
    // The panel's own width (1 + 8 on each side) comes off the width.
    QTest::newRow("one short line") << "Caption" << 300 << 282;
    QTest::newRow("long text wraps") << longText << 300 << 282;
    QTest::newRow("long text, narrower") << longText << 150 << 132;
    QTest::newRow("empty") << "" << 300 << 282;
    // At or below the 18 px panel width, the text still gets a floor of 10 px instead of zero or a
    // negative width.
    QTest::newRow("width below the panel: 10 px") << longText << 5 << 10;
    QTest::newRow("zero width: 10 px") << longText << 0 << 10;
    QTest::newRow("multiple lines") << "one\ntwo\nthree" << 300 << 282;
}

void TestTextEdit::heightFollowsWrappedDocument()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(int, textWidth);
    CTextEdit edit(35, nullptr);
    edit.setPlainText(text);
    const QMargins frame = edit.borderWidths() + edit.padding() + edit.margins();
    // The horizontal frame is 18 px, which heightForWidth subtracts: 300 - 18 = 282.
    QCOMPARE(frame.left() + frame.right(), 18);
    const int panelHeight = frame.top() + frame.bottom();
    // The vertical frame, minus the two 4 px document margins already inside documentHeight, plus
    // the wrapped document height.
    QCOMPARE(edit.heightForWidth(width), panelHeight - 8 + documentHeight(edit, text, textWidth));
    // The edit's own document is left as it was.
    QCOMPARE(edit.toPlainText(), text);
}

void TestTextEdit::growingEditInLayout()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new CTextEdit(35, &window);
    layout->addWidget(edit);
    // The stretch below lets the edit keep its height-for-width instead of filling the window.
    layout->addStretch();
    window.resize(260, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The layout gives the edit exactly heightForWidth of its current width.
    QTRY_COMPARE(edit->height(), edit->heightForWidth(edit->width()));
    const int oneLine = edit->height();
    // Shows that the document layout reports a size change when the text grows.
    QSignalSpy sizeChanged(edit->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged);
    edit->setPlainText(Words.repeated(6));
    QVERIFY(sizeChanged.size() > 0);
    // Six copies at this width wrap past two lines.
    QTRY_VERIFY(edit->height() > oneLine * 2);
    QCOMPARE(edit->height(), edit->heightForWidth(edit->width()));
    // Shrinking the text gives the room back.
    edit->setPlainText(QStringLiteral("short"));
    QTRY_COMPARE(edit->height(), oneLine);
    // Without growing the layout no longer follows the document.
    edit->setFitToDocument(false);
    QVERIFY(!edit->hasHeightForWidth());
    edit->setPlainText(Words.repeated(6));
    // With growing off, a long text still gets no height preference.
    QCOMPARE(edit->heightForWidth(edit->width()), -1);
}

void TestTextEdit::minimumSizeHint()
{
    CTextEdit growing(35, nullptr);
    const QMargins frame = growing.borderWidths() + growing.padding() + growing.margins();
    const int line = QFontMetrics(growing.document()->defaultFont()).lineSpacing();
    // The growing edit's minimum height is one line plus the frame.
    QCOMPARE(growing.minimumSizeHint().height(), line + frame.top() + frame.bottom());
    // The width is QPlainTextEdit's own minimum, unchanged.
    QCOMPARE(growing.minimumSizeHint().width(), growing.QPlainTextEdit::minimumSizeHint().width());
    CTextEdit plain(34, nullptr);
    // Kind 34 keeps QPlainTextEdit's minimum entirely.
    QCOMPARE(plain.minimumSizeHint(), plain.QPlainTextEdit::minimumSizeHint());
    // Size hints: (16, 16) while the size-adjust policy is ignored, else the minimum.
    QCOMPARE(plain.sizeHint(), QSize(16, 16));
    growing.setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    QCOMPARE(growing.sizeHint(), growing.minimumSizeHint());
}

void TestTextEdit::viewportMargins_data()
{
    QTest::addColumn<QMargins>("padding");
    QTest::addColumn<QMargins>("viewport");
    // The viewport inset is padding minus the 4 px document margin on each side: 8 - 4 = 4 across,
    // 0 - 4 = -4 up and down.
    QTest::newRow("palette padding") << QMargins(8, 0, 8, 0) << QMargins(4, -4, 4, -4);
    // 2 - 4 = -2: the inset is not clamped at zero.
    QTest::newRow("small padding stays negative") << QMargins(2, 2, 2, 2) << QMargins(-2, -2, -2, -2);
    QTest::newRow("exactly the document margin") << QMargins(4, 4, 4, 4) << QMargins(0, 0, 0, 0);
}

void TestTextEdit::viewportMargins()
{
    QFETCH(QMargins, padding);
    QFETCH(QMargins, viewport);
    QWidget window;
    auto* edit = new CTextEdit(34, &window);
    edit->setPadding(padding);
    edit->setGeometry(0, 0, 200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Negative margins make marginsRemoved grow the rectangle.
    QCOMPARE(edit->viewport()->geometry(), edit->rect().marginsRemoved(viewport));
}

void TestTextEdit::scrollBarsInsideBorder()
{
    QWidget window;
    auto* edit = new CTextEdit(34, &window);
    // Unequal border widths, so a mixed-up side shows in the positions.
    edit->setBorderWidths(QMargins(3, 2, 5, 4));
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Five copies on one unwrapped line plus 40 empty lines overflow both ways.
    edit->setPlainText(Words.repeated(5) + QStringLiteral("\n").repeated(40));
    edit->setGeometry(0, 0, 220, 140);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Each bar sits in a container widget, and the containers are what get placed.
    QWidget* horizontal = edit->horizontalScrollBar()->parentWidget();
    QWidget* vertical = edit->verticalScrollBar()->parentWidget();
    // right() is width - 1, so the vertical container's top right is the right border (5) and the
    // top border (2) in from the corner.
    QTRY_COMPARE(vertical->geometry().topRight(), QPoint(220 - 5 - 1, 2));
    // It stops just above the horizontal container.
    QCOMPARE(vertical->geometry().bottom(), 140 - 4 - horizontal->height() - 1);
    QCOMPARE(horizontal->geometry().bottomLeft(), QPoint(3, 140 - 4 - 1));
    // The horizontal container stops just left of the vertical one.
    QCOMPARE(horizontal->geometry().right(), 220 - 5 - vertical->width() - 1);
    // The corner widget fills the square between the two containers.
    QCOMPARE(edit->cornerWidget()->geometry(),
             QRect(vertical->x(), horizontal->y(), vertical->width(), horizontal->height()));
    // A later resize keeps them inside.
    edit->resize(260, 160);
    // Same border offsets after the resize to 260 × 160.
    QCOMPARE(vertical->geometry().topRight(), QPoint(260 - 5 - 1, 2));
    QCOMPARE(horizontal->geometry().bottomLeft(), QPoint(3, 160 - 4 - 1));
}

void TestTextEdit::ownScrollBarOnlyWhereLinesOverflow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("overflows");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("one line") << QStringLiteral("Закат над морем") << false;
    QTest::newRow("two lines") << QStringLiteral("Закат над морем\nвечер") << true;
    QTest::newRow("one long line wrapped") << Words.repeated(3) << true;
}

// In a box one line high: the library's bar, inside the border and beside the text, only while
// the lines do not fit.
void TestTextEdit::ownScrollBarOnlyWhereLinesOverflow()
{
    QFETCH(QString, text);
    QFETCH(bool, overflows);
    QWidget window;
    auto* edit = new CTextEdit(34, &window);
    // The box is exactly one line high, so a second line, from a newline or from wrapping,
    // overflows.
    edit->setGeometry(0, 0, 240, edit->oneLineHeight());
    edit->setPlainText(text);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The vertical bar is the library's CAnimationScrollBar.
    auto* bar = qobject_cast<CAnimationScrollBar*>(edit->verticalScrollBar());
    QVERIFY(bar);
    // Shown exactly when the scroll range is nonzero.
    QTRY_COMPARE(bar->isVisibleTo(edit), overflows);
    QCOMPARE(bar->maximum() > 0, overflows);
    if (!overflows)
        return;
    QWidget* container = bar->parentWidget();
    QTRY_VERIFY(container->isVisibleTo(edit));
    // The container lies inside the border.
    QVERIFY(edit->rect().marginsRemoved(edit->borderWidths()).contains(container->geometry()));
    // The bar fills its container.
    QCOMPARE(bar->geometry(), container->rect());
    // The text viewport ends left of the bar, so the bar does not cover text.
    QVERIFY(edit->viewport()->geometry().right() < container->x());
    // A handle with nonzero alpha can be seen.
    QVERIFY(bar->handleColors().normal.alpha() > 0);
}

void TestTextEdit::setText_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("silently");
    QTest::addColumn<int>("emitted");
    // setTextIfChanged emits both signals once, and only for a real change.
    QTest::newRow("same text") << "caption" << "caption" << false << 0;
    QTest::newRow("new text") << "caption" << "other" << false << 1;
    // setTextSilently sets the text but never emits, changed or not.
    QTest::newRow("same text silently") << "caption" << "caption" << true << 0;
    QTest::newRow("new text silently") << "caption" << "other" << true << 0;
    QTest::newRow("emptied") << "caption" << "" << false << 1;
}

void TestTextEdit::setText()
{
    QFETCH(QString, initial);
    QFETCH(QString, text);
    QFETCH(bool, silently);
    QFETCH(int, emitted);
    CTextEdit edit(34, nullptr);
    edit.setPlainText(initial);
    // plainTextChanged carries the new text, which is checked below.
    QSignalSpy changed(&edit, &CTextEdit::plainTextChanged);
    QSignalSpy textChanged(&edit, &QPlainTextEdit::textChanged);
    if (silently)
        edit.setTextSilently(text);
    else
        edit.setTextIfChanged(text);
    QCOMPARE(edit.toPlainText(), text);
    QCOMPARE(changed.size(), emitted);
    QCOMPARE(textChanged.size(), emitted);
    if (emitted)
        QCOMPARE(changed.first().first().toString(), text);
    // Blocking is restored.
    QVERIFY(!edit.signalsBlocked());
}

void TestTextEdit::maxLengthKeepsTheText_data()
{
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<Input>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("cursor");

    const QString full = QStringLiteral("0123456789");
    // One character that UTF-16 stores as two units, as the pair rows rely on.
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Limits count UTF-16 units. At 8 of 10 there is room for two: 'ab' go in and 'cd' are
    // dropped.
    QTest::newRow("keys past the end") << 10 << QStringLiteral("01234567") << 8 << 8 << Input::Keys
                                       << QStringLiteral("abcd") << QStringLiteral("01234567ab") << 10;
    QTest::newRow("keys in the middle") << 10 << QStringLiteral("01234567") << 2 << 2 << Input::Keys
                                        << QStringLiteral("abcd") << QStringLiteral("01ab234567") << 4;
    // Full text: the key is refused and the cursor stays where it was.
    QTest::newRow("key into full text") << 10 << full << 3 << 3 << Input::Keys << QStringLiteral("a") << full << 3;
    // The two selected units free their room, so 'xy' replace '23' and 'z' is refused.
    QTest::newRow("keys over a selection") << 10 << full << 2 << 4 << Input::Keys << QStringLiteral("xyz")
                                           << QStringLiteral("01xy456789") << 4;
    // With one unit left, a two-unit character is refused whole rather than split.
    QTest::newRow("pair with one unit left") << 10 << full.left(9) << 9 << 9 << Input::Keys << smile << full.left(9)
                                             << 9;
    QTest::newRow("pair that fits") << 10 << full.left(8) << 8 << 8 << Input::Keys << smile << full.left(8) + smile
                                    << 10;
    // Enter adds one unit and is refused when the text is full.
    QTest::newRow("enter into full text") << 10 << full << 5 << 5 << Input::Enter << QString() << full << 5;
    // With room, Enter inserts '\n' and the cursor ends after it at 6.
    QTest::newRow("enter with room") << 10 << full.left(9) << 5 << 5 << Input::Enter << QString()
                                     << QStringLiteral("01234\n5678") << 6;
    // Backspace still works in full text.
    QTest::newRow("backspace in full text") << 10 << full << 10 << 10 << Input::Backspace << QString()
                                            << full.left(9) << 9;
    // Six pasted characters into room for two keep 'ab' at the cursor, which ends after them at 6.
    QTest::newRow("paste cut at the cursor") << 10 << QStringLiteral("01234567") << 4 << 4 << Input::Paste
                                             << QStringLiteral("abcdef") << QStringLiteral("0123ab4567") << 6;
    // Room for two: 'a' fits, the pair would need two more, so the paste is cut before it.
    QTest::newRow("paste of a pair across the limit")
        << 10 << full.left(8) << 8 << 8 << Input::Paste << QStringLiteral("a") + smile + QStringLiteral("b")
        << full.left(8) + QStringLiteral("a") << 9;
    // Room for three. '\r\n' counts as the single '\n' it becomes, so 'a', the break and 'b' fit,
    // leaving the cursor at 10.
    QTest::newRow("paste counts a line break once") << 10 << full.left(7) << 7 << 7 << Input::Paste
                                                    << QStringLiteral("a\r\nbc") << QStringLiteral("0123456a\nb")
                                                    << 10;
    // A paste into full text inserts nothing and leaves the cursor at 4.
    QTest::newRow("paste into full text") << 10 << full << 4 << 4 << Input::Paste << QStringLiteral("abc") << full
                                          << 4;
    // Replacing three selected units frees three, so 'abc' fit and the cursor ends at 3.
    QTest::newRow("paste over a selection") << 10 << full << 0 << 3 << Input::Paste << QStringLiteral("abcdef")
                                            << QStringLiteral("abc3456789") << 3;
    // A commit is cut like a paste: two of three characters.
    QTest::newRow("input method cut") << 10 << full.left(8) << 8 << 8 << Input::Commit << QStringLiteral("abc")
                                      << QStringLiteral("01234567ab") << 10;
    // A commit into full text is refused and the cursor stays at 0.
    QTest::newRow("input method into full text") << 10 << full << 0 << 0 << Input::Commit << QStringLiteral("a")
                                                 << full << 0;
    // maxLength 0 means no limit, so the text reaches 12 units.
    QTest::newRow("no limit") << 0 << full << 10 << 10 << Input::Keys << QStringLiteral("ab")
                              << full + QStringLiteral("ab") << 12;
}

// A key that does not fit does nothing and a paste is cut to fit where the cursor is; the text
// already there never changes.
void TestTextEdit::maxLengthKeepsTheText()
{
    QFETCH(int, maxLength);
    QFETCH(QString, initial);
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(Input, input);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(int, cursor);

    CTextEdit edit(34, nullptr);
    edit.setMaxLength(maxLength);
    edit.setPlainText(initial);
    // Anchor then position with KeepAnchor selects between them; equal values just place the
    // cursor.
    QTextCursor selection = edit.textCursor();
    selection.setPosition(anchor);
    selection.setPosition(position, QTextCursor::KeepAnchor);
    edit.setTextCursor(selection);
    QSignalSpy changed(&edit, &CTextEdit::plainTextChanged);
    enter(&edit, input, text);
    QCOMPARE(edit.toPlainText(), expected);
    QCOMPARE(edit.textCursor().position(), cursor);
    // Every emitted text is within the limit, or within the expected length when the limit is 0.
    for (const QList<QVariant>& emitted : qAsConst(changed))
        QVERIFY(emitted.first().toString().size() <= qMax(maxLength, expected.size()));
}

void TestTextEdit::focusSignals()
{
    QWidget window;
    auto* edit = new CTextEdit(34, &window);
    auto* other = new CTextEdit(34, &window);
    other->move(0, 120);
    window.show();
    // Waits for the window to become active before moving focus.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Focus starts on the other edit, so the next setFocus is a real change.
    other->setFocus();
    // Registered so the spy can store the focus reason argument.
    qRegisterMetaType<Qt::FocusReason>();
    QSignalSpy focused(edit, &CTextEdit::focused);
    QSignalSpy lost(edit, &CTextEdit::focusLost);
    edit->setFocus(Qt::TabFocusReason);
    QCOMPARE(focused.size(), 1);
    // The signal carries the reason given to setFocus.
    QCOMPARE(focused.first().first().value<Qt::FocusReason>(), Qt::TabFocusReason);
    other->setFocus();
    QCOMPARE(lost.size(), 1);
}

void TestTextEdit::keyPressPaintsOnce()
{
    KeyRecordingWindow window;
    auto* edit = new CTextEdit(34, &window);
    QVERIFY(window.focusChild(edit));
    QTest::keyClick(edit, Qt::Key_A);
    // Repaints wait for the next pass of the event loop, then come back on.
    QVERIFY(!edit->updatesEnabled());
    // The text changed at once; only painting is held back.
    QCOMPARE(edit->toPlainText(), QStringLiteral("a"));
    QTRY_VERIFY(edit->updatesEnabled());
}

TY_UI_TEST_MAIN(TestTextEdit)
#include "tst_textedit.moc"
