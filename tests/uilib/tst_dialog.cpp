/*
 * Exercises CDialog and its subclass CDialogMessage: which index exec returns for each way of
 * ending, how Return and Enter treat the default button, where buttons land in the button row,
 * when a modeless dialog under a hidden parent appears, and how the message layout, icon, linked
 * edit and word wrapping behave. Steps that need the modal loop running go through execWith, which
 * queues them on a zero timer so they run only once exec has entered its loop, with a
 * NestedLoopWatchdog around it. Keys are sent straight to the dialog with sendEvent, so no window
 * focus is involved.
 */
#include "support/UiTestSupport.h"

#include "uilib/controls/CButton.h"
#include "uilib/controls/CDialog.h"
#include "uilib/controls/CDialogMessage.h"
#include "uilib/controls/CPanel.h"
#include "uilib/controls/CTitleBar.h"
#include "uilib/controls/CWidgetIcon.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/shell/CSystemTools.h"
#include "uilib/style/CStyle.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QTimer>

#include <functional>

namespace {

// A dialog with buttons 1 and 2, 2 the default.
struct TwoButtonDialog
{
    TwoButtonDialog()
    {
        first = new CButton(11);
        second = new CButton(11);
        dialog.addButton(1, first);
        // The third argument makes second the default button, which Return and Enter pick.
        dialog.addButton(2, second, true);
    }
    CDialog dialog;
    CButton* first;
    CButton* second;
};

void sendKey(QWidget* widget, int key)
{
    // Only a press is sent; the tests expect the dialog to act on it without a release.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
}

// Runs exec with the step queued to run inside its loop, under a watchdog.
int execWith(CDialog* dialog, const std::function<void()>& step)
{
    NestedLoopWatchdog watchdog(5000);
    // With dialog as context, the step is dropped if the dialog is destroyed before the loop gets
    // to it.
    QTimer::singleShot(0, dialog, step);
    return dialog->exec();
}

// A palette that stacks the icon above the message text.
class StackedPalette : public Cpalette
{
public:
    using Cpalette::Cpalette;
    QString name() const override { return QStringLiteral("StackedMessage"); }
    // Only metric 6 differs from the base palette; every other id falls through to
    // Cpalette::metric.
    int metric(int id) const override { return id == 6 ? 0 : Cpalette::metric(id); }
};

} // namespace

class DialogTest : public QObject
{
    Q_OBJECT

private slots:
    void endsWithIndex_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("expected");
        QTest::newRow("Return gives the default") << "return" << 2;
        QTest::newRow("Enter gives the default") << "enter" << 2;
        // Every way of closing without a button, Escape, close() or the title bar's close button,
        // gives 0, while done passes its argument through unchanged.
        QTest::newRow("Escape gives 0") << "escape" << 0;
        QTest::newRow("closing gives 0") << "close" << 0;
        QTest::newRow("title-bar close gives 0") << "titlebar" << 0;
        QTest::newRow("a click gives its index") << "click1" << 1;
        QTest::newRow("done gives its result") << "done7" << 7;
    }
    void endsWithIndex()
    {
        QFETCH(QString, step);
        QFETCH(int, expected);
        TwoButtonDialog fixture;
        CDialog* dialog = &fixture.dialog;
        // Captures by reference; the lambda runs inside exec's loop while fixture is still alive.
        const int result = execWith(dialog, [&] {
            if (step == "return")
                sendKey(dialog, Qt::Key_Return);
            else if (step == "enter")
                sendKey(dialog, Qt::Key_Enter);
            else if (step == "escape")
                sendKey(dialog, Qt::Key_Escape);
            else if (step == "close")
                dialog->close();
            else if (step == "titlebar")
                emit dialog->titleBar()->closeButton()->clicked();
            else if (step == "click1")
                emit fixture.first->clicked();
            else if (step == "done7")
                dialog->done(7);
        });
        QCOMPARE(result, expected);
        // Whatever ended the loop, the dialog is left hidden.
        QVERIFY(dialog->isHidden());
    }

    void runsAgainAfterExec()
    {
        TwoButtonDialog fixture;
        QCOMPARE(execWith(&fixture.dialog, [&] { sendKey(&fixture.dialog, Qt::Key_Return); }), 2);
        // The same dialog runs a second time and Escape then gives 0, so the first run's result
        // does not carry over.
        QCOMPARE(execWith(&fixture.dialog, [&] { sendKey(&fixture.dialog, Qt::Key_Escape); }), 0);
    }

    void firstDefaultStays()
    {
        TwoButtonDialog fixture;
        auto* third = new CButton(11);
        // A later default request is ignored: the first default, button 2, stays, while button(3)
        // is still registered and an unused index gives nullptr.
        fixture.dialog.addButton(3, third, true);
        QCOMPARE(fixture.dialog.defaultButton(), fixture.second);
        QCOMPARE(fixture.dialog.button(3), third);
        QCOMPARE(fixture.dialog.button(4), nullptr);
    }

    void unusableDefaultIgnoresReturn_data()
    {
        QTest::addColumn<bool>("disabled");
        QTest::newRow("disabled") << true;
        QTest::newRow("hidden") << false;
    }
    void unusableDefaultIgnoresReturn()
    {
        QFETCH(bool, disabled);
        TwoButtonDialog fixture;
        CDialog* dialog = &fixture.dialog;
        if (disabled)
            fixture.second->setEnabled(false);
        else
            fixture.second->setVisible(false);
        bool stillOpen = false;
        const int result = execWith(dialog, [&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(dialog, &press);
            // Read before done(1): a disabled or hidden default makes the dialog accept Return yet
            // stay open.
            stillOpen = dialog->isVisible() && press.isAccepted();
            // Ends the loop with 1, so the result shows Return did not end it with 2.
            dialog->done(1);
        });
        QVERIFY(stillOpen);
        QCOMPARE(result, 1);
    }

    void returnWithoutDefaultGoesOn()
    {
        CDialog dialog;
        dialog.addButton(1, new CButton(11));
        QVERIFY(!dialog.defaultButton());
        const int result = execWith(&dialog, [&] {
            // With no default button, Return leaves the dialog open.
            sendKey(&dialog, Qt::Key_Return);
            QVERIFY(dialog.isVisible());
            dialog.done(1);
        });
        QCOMPARE(result, 1);
    }

    void execWhileRunningGivesZero()
    {
        TwoButtonDialog fixture;
        int inner = -1;
        const int outer = execWith(&fixture.dialog, [&] {
            // exec on a dialog that is already running returns 0 at once; otherwise done(1) would
            // not run until the inner call ended.
            inner = fixture.dialog.exec();
            fixture.dialog.done(1);
        });
        QCOMPARE(inner, 0);
        QCOMPARE(outer, 1);
    }

    void destroyedDuringExecGivesZero()
    {
        QPointer<CDialog> dialog = new CDialog;
        dialog->addButton(1, new CButton(11), true);
        // Deleting the dialog from inside its own loop makes exec return 0, and the QPointer
        // confirms it is gone.
        const int result = execWith(dialog, [&] { delete dialog.data(); });
        QCOMPARE(result, 0);
        QVERIFY(!dialog);
    }

    void deleteOnCloseDeletesAfterExec()
    {
        QPointer<CDialog> dialog = new CDialog;
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->addButton(5, new CButton(11), true);
        // With WA_DeleteOnClose the index 5 is still returned and the dialog is deleted
        // afterwards.
        QCOMPARE(execWith(dialog, [&] { sendKey(dialog, Qt::Key_Return); }), 5);
        QVERIFY(!dialog);
    }

    void buttonRowOrderAndIndex()
    {
        CDialog dialog;
        auto* right1 = new CButton(11);
        auto* right2 = new CButton(11);
        auto* left = new CButton(11);
        QVERIFY(dialog.addButton(1, right1));
        QVERIFY(dialog.addButton(2, right2));
        // The fourth argument puts left on the left side, ahead of the spacer; the other buttons
        // follow the spacer in the order they were added.
        QVERIFY(dialog.addButton(3, left, false, true));
        QBoxLayout* row = dialog.buttonLayout();
        QCOMPARE(row->itemAt(0)->widget(), left);
        QVERIFY(row->itemAt(1)->spacerItem());
        QCOMPARE(row->itemAt(2)->widget(), right1);
        QCOMPARE(row->itemAt(3)->widget(), right2);
        // Each button carries its index in the VORNPROP_ButtonIndex dynamic property.
        QCOMPARE(left->property("VORNPROP_ButtonIndex").toInt(), 3);
        QCOMPARE(right2->property("VORNPROP_ButtonIndex").toInt(), 2);
        // Added buttons are reparented into buttonPanel.
        QCOMPARE(right1->parentWidget(), dialog.buttonPanel());
    }

    void hidingEndsLoop_data()
    {
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("expected");
        QTest::newRow("minimised") << 16 << 0;
        // Without option 4, minimising ends the loop with 0 before the queued done(3) can run;
        // with it the loop survives and done(3) gives 3.
        QTest::newRow("minimised with option 4") << (4 | 16) << 3;
    }
    void hidingEndsLoop()
    {
        QFETCH(int, options);
        QFETCH(int, expected);
        CDialog dialog(1, options);
        bool runningWhenMinimised = false;
        const int result = execWith(&dialog, [&] {
            dialog.showMinimized();
            // Queued behind the minimise, so it runs only if the loop is still going after the
            // dialog was minimised.
            QTimer::singleShot(0, &dialog, [&] {
                runningWhenMinimised = true;
                dialog.done(3);
            });
        });
        QCOMPARE(result, expected);
        QCOMPARE(runningWhenMinimised, expected == 3);
    }

    void waitsForHiddenParent()
    {
        CWindow parent(16, nullptr);
        parent.resize(500, 400);
        parent.move(100, 80);
        CDialog dialog(&parent);
        dialog.resize(200, 100);
        // With the parent hidden, showModeless defers the show.
        dialog.showModeless();
        QVERIFY(dialog.isHidden());
        // Showing the parent shows the dialog, centred on the parent to within a pixel.
        parent.show();
        QVERIFY(dialog.isVisible());
        QVERIFY(qAbs(dialog.geometry().center().x() - parent.geometry().center().x()) <= 1);
        QVERIFY(qAbs(dialog.geometry().center().y() - parent.geometry().center().y()) <= 1);
    }

    void hidingDropsPendingShow()
    {
        CWindow parent(16, nullptr);
        CDialog dialog(&parent);
        dialog.showModeless();
        // Hiding the dialog cancels the deferred show.
        dialog.hide();
        parent.show();
        QVERIFY(dialog.isHidden());
    }

    void messageLayoutFollowsPalette_data()
    {
        QTest::addColumn<bool>("stacked");
        QTest::newRow("beside") << false;
        QTest::newRow("stacked") << true;
    }
    void messageLayoutFollowsPalette()
    {
        QFETCH(bool, stacked);
        // Switching the current style is process-wide; the previous palette's name is kept to
        // switch back.
        CStyle* style = CSystemTools::instance()->style();
        const QString previous = currentPalette()->name();
        if (stacked) {
            // Static, so the palette is registered once however many times this row runs; the
            // QPointer check registers a new one if it was deleted.
            static QPointer<Cpalette> palette;
            if (!palette) {
                palette = new StackedPalette(style);
                style->registerPalette(palette);
            }
            QVERIFY(style->setCurrentStyle(palette->name()));
        }
        CDialogMessage message;
        // Restored right after construction, which is enough because the message's layout is built
        // in the constructor, as the checks below show.
        style->setCurrentStyle(previous);
        auto* outer = qobject_cast<QBoxLayout*>(message.contentPanel()->layout());
        QVERIFY(outer);
        // The content layout's first item is the message row: icon, then text with stretch 1, then
        // a trailing spacer.
        auto* messageLayout = qobject_cast<QBoxLayout*>(outer->itemAt(0)->layout());
        QVERIFY(messageLayout);
        QCOMPARE(messageLayout->direction(), stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        QVERIFY(qobject_cast<CWidgetIcon*>(messageLayout->itemAt(0)->widget()));
        // Stacked centres the icon horizontally; beside leaves the default alignment.
        QCOMPARE(messageLayout->itemAt(0)->alignment(), stacked ? Qt::AlignHCenter : Qt::Alignment());
        QCOMPARE(messageLayout->itemAt(1)->widget(), message.textLabel());
        QCOMPARE(messageLayout->stretch(1), 1);
        QVERIFY(messageLayout->itemAt(2)->spacerItem());
    }

    void emptyIconNameHidesIcon()
    {
        CDialogMessage message;
        auto* icon = message.contentPanel()->findChild<CWidgetIcon*>();
        QVERIFY(icon->isHidden());
        // A resource path shows the icon and an empty name hides it again.
        message.setIcon(QStringLiteral(":/uilib/titlebar-close.svg"));
        QVERIFY(!icon->isHidden());
        message.setIcon(QString());
        QVERIFY(icon->isHidden());
    }

    void linkedEditDrivesDefault_data()
    {
        QTest::addColumn<bool>("editFirst");
        QTest::addColumn<bool>("noLink");
        QTest::newRow("button, then edit") << false << false;
        QTest::newRow("edit, then button") << true << false;
        QTest::newRow("not linked") << false << true;
    }
    void linkedEditDrivesDefault()
    {
        QFETCH(bool, editFirst);
        QFETCH(bool, noLink);
        CDialogMessage message;
        auto* edit = new QLineEdit;
        auto* ok = new CButton(11);
        if (editFirst)
            message.addExtraWidget(edit, noLink);
        message.addButton(1, ok, true);
        // Adding the edit before or after the default button gives the same link.
        if (!editFirst)
            message.addExtraWidget(edit, noLink);
        message.showModeless();
        // A linked edit disables the default button while it is empty and enables it as soon as it
        // has text; unlinked, the button stays enabled.
        QCOMPARE(ok->isEnabled(), noLink);
        edit->setText(QStringLiteral("a"));
        QVERIFY(ok->isEnabled());
        edit->clear();
        QCOMPARE(ok->isEnabled(), noLink);
        // An empty box ignores Return, and Escape still ends it.
        if (!noLink) {
            const int result = execWith(&message, [&] {
                // Return with an empty linked edit leaves the dialog open.
                sendKey(&message, Qt::Key_Return);
                QVERIFY(message.isVisible());
                sendKey(&message, Qt::Key_Escape);
            });
            QCOMPARE(result, 0);
        }
    }

    void overlongWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wrapAnywhere");
        const QString w100(100, QLatin1Char('a'));
        // A word of more than 100 characters turns on wrapping anywhere: runs of 101 and 120 do, a
        // run of exactly 100 does not.
        QTest::newRow("120 characters") << QString(120, QLatin1Char('b')) << true;
        QTest::newRow("101 characters after words") << "Some words " + QString(101, QLatin1Char('c')) << true;
        QTest::newRow("words of 100") << w100 + " " + w100 + " " + w100 << false;
        QTest::newRow("lines of 100") << w100 + "\n" + w100 << false;
        // Characters inside a link's address do not count, only the visible text.
        QTest::newRow("long link address") << "<a href=\"https://example.org/" + QString(150, QLatin1Char('x'))
                                                  + "\">the file</a> is missing"
                                           << false;
        // Tags are not counted, so 130 characters inside bold still wrap anywhere.
        QTest::newRow("long word in rich text") << "<b>" + QString(130, QLatin1Char('d')) + "</b>" << true;
        QTest::newRow("empty") << QString() << false;
    }
    void overlongWords()
    {
        QFETCH(QString, text);
        QFETCH(bool, wrapAnywhere);
        CDialogMessage message;
        message.setText(text);
        QCOMPARE(message.textLabel()->wrapAnywhere(), wrapAnywhere);
    }

    void wrapAnywhereFollowsNewText()
    {
        CDialogMessage message;
        // The flag is recomputed on every setText, so short words turn it off again.
        message.setText(QString(120, QLatin1Char('b')));
        QVERIFY(message.textLabel()->wrapAnywhere());
        message.setText(QStringLiteral("short words only"));
        QVERIFY(!message.textLabel()->wrapAnywhere());
    }
};

TY_UI_TEST_MAIN(DialogTest)
#include "tst_dialog.moc"
