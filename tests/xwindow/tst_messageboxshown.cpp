// A message box that follows another one at once, as the error after «ОТКРЫТЬ ПАПКУ» follows
// the ready box, under a real window manager: it is drawn on the screen over its dimmed main
// window and answers Escape, every time.

#include "support/Openbox.h"
#include "support/RealDisplay.h"
#include "support/UiTestSupport.h"

#include "uilib/controls/CButton.h"
#include "uilib/controls/CDialogMessage.h"
#include "uilib/controls/CWindow.h"
#include "uilib/shell/CSystemTools.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <X11/keysym.h>

#include <functional>

namespace {

constexpr int kFramed = CWindow::Movable | CWindow::Resizable | CWindow::TitleBar;
constexpr int kRounds = 6;

const Openbox* openbox = nullptr;

CDialogMessage* shownMessageBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<CDialogMessage*>(widget);
        if (box && box->isVisible())
            return box;
    }
    return nullptr;
}

// Runs as the user, from inside the box's own loop: waits until the box is on the screen, then acts.
void whenShown(std::function<void(CDialogMessage*)> act)
{
    QTimer::singleShot(0, [act] {
        QPointer<CDialogMessage> box;
        QTRY_VERIFY_WITH_TIMEOUT((box = shownMessageBox()) && box->windowHandle()->isExposed(), 10000);
        // The corners may show what lies below; the rest is the box's own.
        QTRY_VERIFY_WITH_TIMEOUT(box && shareOnScreen(box) > 0.9, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(box && box->isActiveWindow(), 10000);
        act(box);
    });
}

} // namespace

class MessageBoxShownTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void boxAfterBoxIsShownAndAnswersEscape();
};

void MessageBoxShownTest::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    if (!openbox->isRunning())
        QSKIP("openbox is missing");
}

void MessageBoxShownTest::boxAfterBoxIsShownAndAnswersEscape()
{
    CSystemTools* tools = CSystemTools::instance();
    QVERIFY(tools);
    CWindow window(kFramed, nullptr);
    window.setTitle(QStringLiteral("Main"));
    window.setGeometry(60, 40, 1000, 640);
    tools->setMainWindow(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (int round = 0; round < kRounds; ++round) {
        NestedLoopWatchdog watchdog(40000);
        whenShown([](CDialogMessage* box) {
            const QList<CButton*> buttons = box->findChildren<CButton*>();
            for (CButton* button : buttons) {
                if (button->text() == QStringLiteral("ОТКРЫТЬ ПАПКУ"))
                    fakeClick(button->mapToGlobal(button->rect().center()));
            }
        });
        const int ready = tools->messageBox(QStringLiteral("Ваше слайд-шоу готово!"), QString(), 0,
                                            QStringLiteral("ЗАКРЫТЬ"), QStringLiteral("ОТКРЫТЬ ПАПКУ"));
        QCOMPARE(ready, 2);
        whenShown([](CDialogMessage*) { fakeKey(XK_Escape); });
        const int error = tools->messageBox(QStringLiteral("При открытии папки «/tmp» произошла ошибка"));
        QVERIFY2(!watchdog.fired(), qPrintable(QStringLiteral("round %1").arg(round)));
        QCOMPARE(error, 0);
    }
    tools->setMainWindow(nullptr);
}

int main(int argc, char** argv)
{
    const Openbox manager;
    openbox = &manager;
    return runUiTest<MessageBoxShownTest>(argc, argv);
}
#include "tst_messageboxshown.moc"
