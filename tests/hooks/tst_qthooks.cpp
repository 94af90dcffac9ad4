/*
 * Checks the process-wide Qt hooks the application object installs. Each installer must report the
 * same as qtHooksAllowed, and each patched function must start with a jump while its remaining
 * bytes match the library file. It then checks what each detour changes. The text-option filter is
 * tried on labels and on a document used from a worker thread. The QLabel::setText hook is tried
 * by counting CWidgetText::textChanged across four ways of setting text, and the widgetAt hook
 * with stacked windows. Tests needing a hook skip when its installer returns false.
 */
#include <QtTest>

#include "platform/hooks/QtFunctionHook.h"
#include "support/QtTargets.h"
#include "support/UiTestSupport.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/controls/QtDetours.h"
#include "uilib/style/TextOptionFilter.h"
#include "uilib/style/WindowRegion.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTextOption>
#include <QThread>

// The hooks the application object installs, and their behaviour in the whole process.
class TestQtHooks : public QObject
{
    Q_OBJECT

private slots:
    void installation();
    void textOptionFilterWidensWrapping();
    void workerThreadDocumentKeepsItsOption();
    void textChangedOncePerRealChange_data();
    void textChangedOncePerRealChange();
    void otherLabelsNeverEmit();
    void widgetAtPassesOverTransparentAndMaskedWindows();
};

namespace {

// Forces WrapAnywhere and counts its calls, so a test can tell both that the filter ran and how
// often.
class WrapAnywhere : public Glob::ITextOptionCallback
{
public:
    void adjustTextOption(QTextOption& option) override
    {
        ++calls;
        option.setWrapMode(QTextOption::WrapAnywhere);
    }
    int calls = 0;
};

// Eighty w's with no space: word wrap cannot break them, so only breaking anywhere makes a narrow
// label taller.
const QString longWord = "<b>" + QString(80, 'w') + "</b>";

QLabel* richLabel(QLabel* label)
{
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    label->setText(longWord);
    return label;
}

QTextOption wordWrap()
{
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    return option;
}

// The ways a label's text is set.
enum class Way { WidgetText, Label, SetNum, StringConnection };

// Sends a text to the slot it is connected to by name.
class TextSource : public QObject
{
    Q_OBJECT
signals:
    void picked(const QString& text);
};

// Sets one number by each way. SetNum passes the integer and the others its decimal text, so
// label.text() ends the same for all four.
void setThrough(Way way, CWidgetText* label, TextSource* source, int number)
{
    const QString text = QString::number(number);
    switch (way) {
    case Way::WidgetText: label->setText(text); return;
    // The cast resolves setText on QLabel's static type, so this way goes through QLabel's
    // function even where CWidgetText declares its own.
    case Way::Label: static_cast<QLabel*>(label)->setText(text); return;
    case Way::SetNum: label->setNum(number); return;
    // The connection made with SIGNAL and SLOT finds setText by its name at run time.
    case Way::StringConnection: emit source->picked(text); return;
    }
}

// A label of its own with a signal of the same name.
class OtherLabel : public QLabel
{
    Q_OBJECT
signals:
    // Shares CWidgetText's signal name, so any emission keyed on the name alone would show up in
    // otherLabelsNeverEmit.
    void textChanged();
};

// Two windows over the same area; the one above is shown last.
struct StackedWindows
{
    // child fills below. above covers the same 200 x 200 screen area and is shown last, so it lies
    // on top. Screen point (150, 150) is inside both windows, at (50, 50) within child.
    StackedWindows()
        : child(new QWidget(&below))
    {
        below.setGeometry(100, 100, 200, 200);
        child->setGeometry(0, 0, 200, 200);
        above.setGeometry(100, 100, 200, 200);
        below.show();
        above.show();
    }
    QWidget below;
    QWidget* child;
    QWidget above;
};

} // namespace

// Registers the enum as a metatype, which addColumn and QFETCH need for a Way column.
Q_DECLARE_METATYPE(Way)

void TestQtHooks::installation()
{
    // Installed by the application object's constructor; a second call changes nothing.
    const bool expected = qtHooksAllowed();
    // The application has already installed these, so calling each installer again must give the
    // same allowed state, not an error or a second patch.
    QCOMPARE(hookQWindowGeometry(), expected);
    QCOMPARE(hookQTextDocumentSetDefaultTextOption(), expected);
    QCOMPARE(installWidgetAtHook(), expected);
    QCOMPARE(hookQLabelSetText(), expected);
    QCOMPARE(isQLabelSetTextHooked(), expected);
    // With hooks allowed, each target's first five bytes are the E9 jump and its four-byte
    // operand, and every byte from 5 on must still match the library file. Without them, all 16
    // bytes must match.
    for (const QtTarget& target : qtTargets()) {
        const QByteArray original = fileBytes(target.address(), 16);
        QVERIFY2(!original.isEmpty(), target.name);
        if (expected) {
            QCOMPARE(memoryBytes(target.address(), 1), QByteArray("\xe9"));
            QCOMPARE(memoryBytes(target.address(), 16).mid(5), original.mid(5));
        } else {
            QCOMPARE(memoryBytes(target.address(), 16), original);
        }
    }
}

void TestQtHooks::textOptionFilterWidensWrapping()
{
    if (!hookQTextDocumentSetDefaultTextOption())
        QSKIP("hooks are not installed");
    WrapAnywhere filter;
    QLabel plain;
    richLabel(&plain);
    // Allocated on the heap so it can be deleted midway, which must end its registration.
    auto* filtered = new QLabel;
    registerTextOptionFilter(filtered, &filter);
    richLabel(filtered);
    // The width of 20 w's is far narrower than the 80-w word, so only the filtered label breaks it
    // into more lines.
    const int width = QFontMetrics(plain.font()).horizontalAdvance(QString(20, 'w'));
    QVERIFY(filtered->heightForWidth(width) > plain.heightForWidth(width));
    QVERIFY(filter.calls > 0);

    // Once the registered label is deleted, a new label must lay out like the plain one, and the
    // filter must not run again.
    const int calls = filter.calls;
    delete filtered;
    QLabel later;
    richLabel(&later);
    QCOMPARE(later.heightForWidth(width), plain.heightForWidth(width));
    QCOMPARE(filter.calls, calls);
}

void TestQtHooks::workerThreadDocumentKeepsItsOption()
{
    if (!hookQTextDocumentSetDefaultTextOption())
        QSKIP("hooks are not installed");
    WrapAnywhere filter;
    auto* owner = new QObject;
    auto* document = new QTextDocument(owner);
    // The filter is registered on owner, the document's parent, and the document is only reached
    // through it.
    registerTextOptionFilter(owner, &filter);
    document->setDefaultTextOption(wordWrap());
    QCOMPARE(document->defaultTextOption().wrapMode(), QTextOption::WrapAnywhere);
    QCOMPARE(filter.calls, 1);

    QThread* gui = QThread::currentThread();
    QTextOption::WrapMode onWorker = QTextOption::NoWrap;
    // owner and its child document have moved to the worker. Setting the option there must keep
    // WordWrap and leave calls at 1. owner moves back to gui before the thread ends, so the delete
    // below happens in its own thread.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        document->setDefaultTextOption(wordWrap());
        onWorker = document->defaultTextOption().wrapMode();
        owner->moveToThread(gui);
    }));
    // Moved before start, so the lambda runs while owner and the document belong to the worker.
    owner->moveToThread(worker.get());
    worker->start();
    // A 30 s bound makes a hung worker fail the test instead of blocking it.
    QVERIFY(worker->wait(30000));
    QCOMPARE(onWorker, QTextOption::WordWrap);
    QCOMPARE(filter.calls, 1);
    delete owner;
}

void TestQtHooks::textChangedOncePerRealChange_data()
{
    QTest::addColumn<Way>("way");
    QTest::newRow("CWidgetText::setText") << Way::WidgetText;
    QTest::newRow("QLabel::setText") << Way::Label;
    QTest::newRow("setNum") << Way::SetNum;
    QTest::newRow("string-based connection") << Way::StringConnection;
}

void TestQtHooks::textChangedOncePerRealChange()
{
    QFETCH(Way, way);
    // Without the hook only the label's own setText sees a change.
    const bool seen = way == Way::WidgetText || isQLabelSetTextHooked();
    CWidgetText label;
    TextSource source;
    QVERIFY(QObject::connect(&source, SIGNAL(picked(QString)), &label, SLOT(setText(QString))));
    QSignalSpy spy(&label, &CWidgetText::textChanged);
    // Repeats are no change: numbers 1, 1, 2, 2, 1 give running counts 1, 1, 2, 2, 3, one per real
    // change.
    const int numbers[] = {1, 1, 2, 2, 1};
    const int emitted[] = {1, 1, 2, 2, 3};
    for (int i = 0; i < 5; ++i) {
        setThrough(way, &label, &source, numbers[i]);
        QCOMPARE(label.text(), QString::number(numbers[i]));
        // When this way cannot be seen, the spy stays empty while the text still changes.
        QCOMPARE(spy.size(), seen ? emitted[i] : 0);
    }
}

void TestQtHooks::otherLabelsNeverEmit()
{
    OtherLabel label;
    QSignalSpy spy(&label, &OtherLabel::textChanged);
    label.setText("one");
    label.setNum(2);
    QCOMPARE(label.text(), QString("2"));
    QCOMPARE(spy.size(), 0);
}

void TestQtHooks::widgetAtPassesOverTransparentAndMaskedWindows()
{
    if (!installWidgetAtHook())
        QSKIP("hooks are not installed");
    StackedWindows windows;
    QVERIFY(QTest::qWaitForWindowExposed(&windows.below));
    QVERIFY(QTest::qWaitForWindowExposed(&windows.above));
    const QPoint point(150, 150);

    // With above transparent to the mouse, both overloads of widgetAt at (150, 150) must reach
    // child below it.
    windows.above.setAttribute(Qt::WA_TransparentForMouseEvents);
    QCOMPARE(QApplication::widgetAt(point), windows.child);
    QCOMPARE(QApplication::widgetAt(point.x(), point.y()), windows.child);
    windows.above.setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // The 10 x 10 mask covers only above's corner, so (150, 150), 50 px into above, falls through
    // to child. (50, 50) lies outside both windows, which start at 100, so nothing is found.
    windows.above.setMask(QRegion(0, 0, 10, 10));
    QCOMPARE(QApplication::widgetAt(point), windows.child);
    QCOMPARE(QApplication::widgetAt(QPoint(50, 50)), nullptr);
}

TY_UI_TEST_MAIN(TestQtHooks)
#include "tst_qthooks.moc"
