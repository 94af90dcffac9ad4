/*
 * Tests the system-tools service: message and text input boxes, file dialogs on the GUI and worker
 * threads, opening folders and links, link HTML, deferred messages, the day-change timer and hover
 * tracking. Modal dialogs are answered from inside their own loops by polling timers.
 * DialogAnswerer handles the program's message boxes, whenFileDialogShows handles real
 * QFileDialogs, and FileDialogRecorder replaces the dialog function outright. The palette, the
 * shell launcher and the main window are set back before the tests that change them return.
 */
#include "support/AppTestSupport.h"
#include "support/SystoolsTestSupport.h"
#include "support/UiTestSupport.h"

#include "app/ToolkitTranslations.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CDialogMessage.h"
#include "uilib/controls/CLinEdit.h"
#include "uilib/controls/CPanel.h"
#include "uilib/controls/CTitleBar.h"
#include "uilib/controls/CWidgetIcon.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/shell/CSettingsStorage.h"
#include "uilib/shell/CSystemTools.h"
#include "uilib/style/CIconRepo.h"
#include "uilib/style/CStyle.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTimeZone>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

// The path of a new empty file in the folder; empty when it could not be made.
QString emptyFile(const QTemporaryDir& folder, const QString& name)
{
    // QFile closes when it goes out of scope, which leaves a zero-length file. fileName() is the
    // full path it was given.
    QFile file(folder.filePath(name));
    return file.open(QIODevice::WriteOnly) ? file.fileName() : QString();
}

CButton* rememberBox(CDialogMessage* message)
{
    // Finds the remember check box by its styleKind among all descendant buttons. The first match
    // wins, and null means the box has none.
    for (CButton* button : message->findChildren<CButton*>()) {
        if (button->styleKind() == 15)
            return button;
    }
    return nullptr;
}

CSystemTools* tools()
{
    return CSystemTools::instance();
}

// A main window shown and active, as the user has it while nothing else is open.
struct ActiveMainWindow
{
    // Registers the window as the service's main window. The destructor clears it again, so a
    // later test cannot reach a destroyed window.
    ActiveMainWindow()
        : window(16, nullptr)
    {
        window.resize(320, 200);
        tools()->setMainWindow(&window);
        window.show();
        window.activateWindow();
    }
    ~ActiveMainWindow() { tools()->setMainWindow(nullptr); }
    CWindow window;
};

// Polls for the modal file dialog and hands it to act once it shows.
void whenFileDialogShows(QTimer& poll, const std::function<void(QFileDialog*)>& act)
{
    // The lambda holds poll by reference, so the timer must outlive the dialog call. It polls
    // every 10 ms from inside the modal loop the file dialog runs, and it stops before calling act
    // so that act runs once.
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&poll, act] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        act(dialog);
    });
    poll.start();
}

} // namespace

class TestSystemTools : public QObject
{
    Q_OBJECT

private slots:
    void messageBoxButtons_data();
    void messageBoxButtons();
    void messageBoxTitleIconAndLink();
    void rememberStateIsWrittenBack();
    void textInputBox_data();
    void textInputBox();
    void dialogsFromWorkerThread();
    void fileDialogs_data();
    void fileDialogs();
    void realFileDialogAnsweredByTimer();
    void realFileDialogStartsInAFolderThatExists_data();
    void realFileDialogStartsInAFolderThatExists();
    void toolkitTexts_data();
    void toolkitTexts();
    void showInFolder();
    void failingLauncherReportsAndTells();
    void linkHtml_data();
    void linkHtml();
    void deferredMessageWaitsForModalDialog();
    void dayChange_data();
    void dayChange();
    void lostHoverComesBack();
    void widgetUnderCursorKeepsTrackedPosition();
};

void TestSystemTools::messageBoxButtons_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("pressed");
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<int>("expected");

    const QStringList none{QString(), QString(), QString()};
    // With no texts, only button 1 shows, with the caption ОК. Escape gives 0, while Return or a
    // click gives 1.
    QTest::newRow("no texts, press") << none << 0 << 1 << QList<int>{1} << 1;
    QTest::newRow("no texts, Escape") << none << int(Qt::Key_Escape) << 0 << QList<int>{1} << 0;
    QTest::newRow("no texts, Return") << none << int(Qt::Key_Return) << 0 << QList<int>{1} << 1;
    const QStringList firstAndThird{QStringLiteral("Один"), QString(), QStringLiteral("Три")};
    // The empty middle text means there is no button 2. Return gives 3, the highest shown index,
    // and with two buttons it gives 2.
    QTest::newRow("1 and 3, Return") << firstAndThird << int(Qt::Key_Return) << 0 << QList<int>{1, 3} << 3;
    QTest::newRow("1 and 3, press 1") << firstAndThird << 0 << 1 << QList<int>{1, 3} << 1;
    const QStringList two{QStringLiteral("Нет"), QStringLiteral("Да"), QString()};
    QTest::newRow("two, Return") << two << int(Qt::Key_Return) << 0 << QList<int>{1, 2} << 2;
    QTest::newRow("two, Escape") << two << int(Qt::Key_Escape) << 0 << QList<int>{1, 2} << 0;
}

void TestSystemTools::messageBoxButtons()
{
    QFETCH(QStringList, texts);
    QFETCH(int, key);
    QFETCH(int, pressed);
    QFETCH(QList<int>, indexes);
    QFETCH(int, expected);

    QList<int> shown;
    QString firstText;
    int defaultKind = -1;
    QList<int> otherKinds;
    // Records which of the indexes 1 to 3 have a button and splits their style kinds by whether
    // the button is the default. It then either sends the row's key or clicks the row's button.
    DialogAnswerer answer([&](CDialogMessage* message) {
        for (int index = 1; index <= 3; ++index) {
            if (CButton* button = message->button(index)) {
                shown.append(index);
                if (button == message->defaultButton())
                    defaultKind = button->styleKind();
                else
                    otherKinds.append(button->styleKind());
            }
        }
        // Every row's indexes start with 1, so this is the first button's caption.
        firstText = message->button(indexes.first())->text();
        if (key)
            sendKey(message, key);
        else
            emit message->button(pressed)->clicked();
    });
    NestedLoopWatchdog watchdog(10000);
    // Type 0, with the three texts filling buttons 1 to 3. The call blocks in its modal loop until
    // the answerer ends it.
    const int result = tools()->messageBox(QStringLiteral("Текст"), QStringLiteral("Заголовок"), 0, texts.at(0),
                                           texts.at(1), texts.at(2));
    QVERIFY(answer.answered());
    QCOMPARE(result, expected);
    QCOMPARE(shown, indexes);
    // The default button's kind differs from every other button's. defaultKind stays at -1, and
    // the check fails, if no shown button was the default.
    QCOMPARE(defaultKind, 21);
    for (int kind : otherKinds)
        QCOMPARE(kind, 20);
    // ОК is expected only when every text is empty.
    if (texts.join(QString()).isEmpty())
        QCOMPARE(firstText, QStringLiteral("ОК"));
}

void TestSystemTools::messageBoxTitleIconAndLink()
{
    // A palette that names an icon for type 6 only.
    class IconPalette : public Cpalette
    {
    public:
        using Cpalette::Cpalette;
        QString name() const override { return QStringLiteral("SystoolsIcons"); }
        QString titleBarIcon(int kind) const override
        {
            return kind == 6 ? QStringLiteral(":/uilib/titlebar-close.svg") : Cpalette::titleBarIcon(kind);
        }
    };
    CStyle* style = tools()->style();
    const QString previous = currentPalette()->name();
    auto* palette = new IconPalette(style);
    style->registerPalette(palette);
    style->setCurrentStyle(palette->name());

    // Only type 6 may show the icon widget; for types 7 and 8 it must be absent or hidden.
    for (int type : {6, 7, 8}) {
        QString title;
        bool iconShown = false;
        CIcon* icon = nullptr;
        DialogAnswerer answer([&](CDialogMessage* message) {
            title = message->titleBar()->titleLabel()->text();
            auto* widget = message->contentPanel()->findChild<CWidgetIcon*>();
            iconShown = widget && !widget->isHidden();
            icon = widget ? widget->icon() : nullptr;
            message->done(1);
        });
        NestedLoopWatchdog watchdog(10000);
        tools()->messageBox(QStringLiteral("Текст"), QString(), type);
        // An empty title falls back to the application name.
        QCOMPARE(title, QCoreApplication::applicationName());
        QCOMPARE(iconShown, type == 6);
        if (type == 6)
            QCOMPARE(icon, CIconRepo::instance()->icon(QStringLiteral(":/uilib/titlebar-close.svg")));
    }
    // Only the current style is set back; the test palette stays registered with the style.
    style->setCurrentStyle(previous);

    // A link in the text goes to openLink.
    UrlCatcher catcher;
    // Ends the box with 0 right after the signal. The catcher must hold exactly that one URL.
    DialogAnswerer answer([](CDialogMessage* message) {
        emit message->textLabel()->linkActivated(QStringLiteral("https://example.org/info"));
        message->done(0);
    });
    NestedLoopWatchdog watchdog(10000);
    tools()->messageBox(QStringLiteral("<a href='https://example.org/info'>x</a>"));
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl(QStringLiteral("https://example.org/info"))});
}

void TestSystemTools::rememberStateIsWrittenBack()
{
    // Runs with the flag starting false and then true. shownChecked starts opposite to initial, so
    // a box that never appears fails the check.
    for (bool initial : {false, true}) {
        bool remember = initial;
        bool shownChecked = !initial;
        QString shownText;
        DialogAnswerer answer([&](CDialogMessage* message) {
            CButton* box = rememberBox(message);
            shownChecked = box->isChecked();
            shownText = box->text();
            box->setChecked(!box->isChecked());
            message->done(2);
        });
        NestedLoopWatchdog watchdog(10000);
        // Type 8 with Нет and Да. The pointer and caption add the remember check box, and its
        // flipped state is written back through the pointer once the box ends with 2.
        const int result = tools()->messageBox(QStringLiteral("?"), QString(), 8, QStringLiteral("Нет"),
                                               QStringLiteral("Да"), QString(), &remember,
                                               QStringLiteral("Проверять"));
        QCOMPARE(result, 2);
        QCOMPARE(shownChecked, initial);
        QCOMPARE(shownText, QStringLiteral("Проверять"));
        QCOMPARE(remember, !initial);
    }
}

void TestSystemTools::textInputBox_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("editKind");
    QTest::addColumn<bool>("defaultEnabledAtStart");
    QTest::addColumn<bool>("readOnly");

    // Plain input uses edit kind 29 and password input 32. The NotEmpty types disable the default
    // button while the text is empty, which the initial "a" avoids.
    QTest::newRow("any, empty") << int(CSystemTools::AnyTextInput) << QString() << 29 << true << false;
    QTest::newRow("not empty, empty") << int(CSystemTools::NotEmptyTextInput) << QString() << 29 << false << false;
    QTest::newRow("not empty, text") << int(CSystemTools::NotEmptyTextInput) << QStringLiteral("a") << 29 << true
                                     << false;
    QTest::newRow("password") << int(CSystemTools::PasswordTextInput) << QString() << 32 << true << false;
    QTest::newRow("not empty password") << int(CSystemTools::NotEmptyPasswordTextInput) << QString() << 32 << false
                                        << false;
    // Read-only input shows the given text and still uses kind 29.
    QTest::newRow("read only, text") << int(CSystemTools::ReadOnlyTextInput) << QStringLiteral("fixed") << 29
                                     << true << true;
}

void TestSystemTools::textInputBox()
{
    QFETCH(int, type);
    QFETCH(QString, initial);
    QFETCH(int, editKind);
    QFETCH(bool, defaultEnabledAtStart);
    QFETCH(bool, readOnly);

    // Each observed value starts opposite to what the row expects, so a box that never appears
    // fails every check.
    bool enabledAtStart = !defaultEnabledAtStart;
    bool enabledWithText = false;
    int kind = -1;
    bool shownReadOnly = !readOnly;
    int maxLength = 0;
    DialogAnswerer answer([&](CDialogMessage* message) {
        auto* edit = message->findChild<CLinEdit*>();
        kind = edit->styleKind();
        shownReadOnly = edit->isReadOnly();
        maxLength = edit->maxLength();
        enabledAtStart = message->defaultButton()->isEnabled();
        // setText works even on a read-only edit. The default button must be enabled once there is
        // text, for every type.
        edit->setText(QStringLiteral("typed"));
        enabledWithText = message->defaultButton()->isEnabled();
        // The first, not the default, button: the text comes back all the same.
        emit message->button(1)->clicked();
    });
    NestedLoopWatchdog watchdog(10000);
    QString text = initial;
    const int result = tools()->textInputBox(QStringLiteral("Имя?"), QString(), text,
                                             CSystemTools::TextInputType(type), 0, QStringLiteral("Отмена"),
                                             QStringLiteral("ОК"));
    QCOMPARE(result, 1);
    // In the read-only row as well, the text set from code comes back as "typed".
    QCOMPARE(text, QStringLiteral("typed"));
    QCOMPARE(kind, editKind);
    QCOMPARE(shownReadOnly, readOnly);
    // 32767 is QLineEdit's default maximum length, so the box sets no limit of its own.
    QCOMPARE(maxLength, 32767);
    QCOMPARE(enabledAtStart, defaultEnabledAtStart);
    QVERIFY(enabledWithText);
}

void TestSystemTools::dialogsFromWorkerThread()
{
    QTemporaryDir folder;
    // Answers every file dialog with chosen.jpg and records whether each request ran on the GUI
    // thread.
    FileDialogRecorder recorder({folder.filePath(QStringLiteral("chosen.jpg"))});
    const QString start = folder.path();

    // The call runs on a pool thread. QTRY_VERIFY_WITH_TIMEOUT keeps this GUI thread processing
    // events, which the worker's dialog needs before it can finish.
    QFuture<QString> open = QtConcurrent::run([start] {
        return tools()->getOpenFileName(QStringLiteral("Открыть"), QStringLiteral("Images (*.jpg)"), start);
    });
    QTRY_VERIFY_WITH_TIMEOUT(open.isFinished(), 10000);
    QCOMPARE(open.result(), folder.filePath(QStringLiteral("chosen.jpg")));

    QFuture<QString> save = QtConcurrent::run([start] {
        return tools()->getSaveFileName(QStringLiteral("Сохранить"), QStringLiteral("Video (*.mp4)"),
                                        QStringLiteral("show.mp4"), start);
    });
    QTRY_VERIFY_WITH_TIMEOUT(save.isFinished(), 10000);
    QCOMPARE(recorder.requests.size(), 2);
    // Both requests ran on the GUI thread even though they were made from workers.
    QCOMPARE(recorder.onGuiThread, (QList<bool>{true, true}));
    QCOMPARE(recorder.requests.at(1).kind, FileDialogRequest::SaveFile);
    // The save request starts at the folder joined to the candidate name with the native
    // separator.
    QCOMPARE(recorder.requests.at(1).startPath, start + QDir::separator() + QStringLiteral("show.mp4"));
    QCOMPARE(recorder.requests.at(1).filter, QStringLiteral("Video (*.mp4)"));

    // A message box and a text input: the GUI thread's answers reach the worker.
    DialogAnswerer answerMessage([](CDialogMessage* message) { message->done(2); });
    NestedLoopWatchdog watchdog(20000);
    // done(2) on the GUI thread must come back as the worker's return value.
    QFuture<int> asked = QtConcurrent::run([] {
        return tools()->messageBox(QStringLiteral("?"), QString(), 0, QStringLiteral("Нет"), QStringLiteral("Да"));
    });
    QTRY_VERIFY_WITH_TIMEOUT(asked.isFinished(), 10000);
    QCOMPARE(asked.result(), 2);

    // answerMessage stopped polling after its one answer, so the input box goes to answerInput.
    DialogAnswerer answerInput([](CDialogMessage* message) {
        message->findChild<CLinEdit*>()->setText(QStringLiteral("из потока"));
        message->done(1);
    });
    QString typed;
    // The worker writes typed through the captured reference. It is read here only after the
    // future has finished.
    QFuture<int> input = QtConcurrent::run([&typed] {
        return tools()->textInputBox(QStringLiteral("?"), QString(), typed, CSystemTools::NotEmptyTextInput);
    });
    QTRY_VERIFY_WITH_TIMEOUT(input.isFinished(), 10000);
    QCOMPARE(input.result(), 1);
    QCOMPARE(typed, QStringLiteral("из потока"));
}

void TestSystemTools::fileDialogs_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<bool>("givenFolder");
    QTest::addColumn<QString>("expectedFilter");

    // Fullwidth parentheses in a filter reach the dialog as ASCII ones, for example "（*.jpg
    // *.png）" becomes "(*.jpg *.png)".
    QTest::newRow("open, fullwidth parentheses")
        << int(FileDialogRequest::OpenFile) << QStringLiteral("Изображения （*.jpg *.png）") << QString() << false
        << QStringLiteral("Изображения (*.jpg *.png)");
    QTest::newRow("open files, given folder") << int(FileDialogRequest::OpenFiles) << QStringLiteral("A (*.mp3)")
                                              << QString() << true << QStringLiteral("A (*.mp3)");
    QTest::newRow("save with candidate") << int(FileDialogRequest::SaveFile) << QStringLiteral("V (*.mp4)")
                                         << QStringLiteral("show.mp4") << false << QStringLiteral("V (*.mp4)");
    QTest::newRow("save without candidate") << int(FileDialogRequest::SaveFile) << QStringLiteral("V (*.mp4)")
                                            << QString() << true << QStringLiteral("V (*.mp4)");
    QTest::newRow("folder") << int(FileDialogRequest::ExistingDirectory) << QString() << QString() << false
                            << QString();
}

void TestSystemTools::fileDialogs()
{
    QFETCH(int, kind);
    QFETCH(QString, filter);
    QFETCH(QString, candidate);
    QFETCH(bool, givenFolder);
    QFETCH(QString, expectedFilter);

    // Three separate folders: the remembered last-open one, a given start folder, and the one the
    // answer lies in, so each result can be told apart.
    QTemporaryDir remembered;
    QTemporaryDir given;
    QTemporaryDir chosenFolder;
    CSettingsStorage* settings = UiTestEnvironment::settings();
    settings->setLastOpenFilePath(remembered.path());
    const QString chosen = chosenFolder.filePath(QStringLiteral("picked.file"));
    FileDialogRecorder recorder({chosen});
    QWidget parent;
    parent.show();
    parent.activateWindow();
    // The active window must become the request's parent.
    QTRY_VERIFY(parent.isActiveWindow());

    // An empty folder means none was given.
    const QString folder = givenFolder ? given.path() : QString();
    QStringList result;
    switch (FileDialogRequest::Kind(kind)) {
    case FileDialogRequest::OpenFile:
        result << tools()->getOpenFileName(QStringLiteral("T"), filter, folder);
        break;
    case FileDialogRequest::OpenFiles:
        result = tools()->getOpenFileNames(QStringLiteral("T"), filter, folder);
        break;
    case FileDialogRequest::SaveFile:
        result << tools()->getSaveFileName(QStringLiteral("T"), filter, candidate, folder);
        break;
    case FileDialogRequest::ExistingDirectory:
        result << tools()->getExistingDirectory(QStringLiteral("T"), folder);
        break;
    }
    QCOMPARE(result, QStringList{chosen});
    QCOMPARE(recorder.requests.size(), 1);
    const FileDialogRequest request = recorder.requests.first();
    QCOMPARE(int(request.kind), kind);
    QCOMPARE(request.parent, &parent);
    QCOMPARE(request.title, QStringLiteral("T"));
    QCOMPARE(request.filter, expectedFilter);
    const QString start = givenFolder ? given.path() : remembered.path();
    // For example, with no folder given and the candidate show.mp4, the start path is the
    // remembered folder, the native separator, then show.mp4.
    QCOMPARE(request.startPath, candidate.isEmpty() ? start : start + QDir::separator() + candidate);
    if (kind == FileDialogRequest::ExistingDirectory)
        QCOMPARE(request.options, QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // The folder is remembered only when none was given.
    QCOMPARE(settings->lastOpenFilePath(), givenFolder ? remembered.path() : chosenFolder.path());

    // A cancelled dialog changes nothing.
    FileDialogRecorder cancelled({});
    // The first call, made with no folder given, replaced the remembered folder with chosenFolder,
    // so it is reset before the cancel check.
    settings->setLastOpenFilePath(remembered.path());
    QVERIFY(tools()->getOpenFileName(QStringLiteral("T"), filter).isEmpty());
    QCOMPARE(settings->lastOpenFilePath(), remembered.path());
}

void TestSystemTools::realFileDialogAnsweredByTimer()
{
    QTemporaryDir folder;
    // The file has to exist, because a dialog for opening a single file accepts only existing
    // files.
    const QString answer = emptyFile(folder, QStringLiteral("answer.txt"));
    QVERIFY(!answer.isEmpty());
    bool seen = false;
    QTimer poll;
    whenFileDialogShows(poll, [&](QFileDialog* dialog) {
        seen = true;
        // selectFile() leaves the name box alone once it has the focus, which the dialog
        // gives it when it becomes active: the name is typed into the box instead.
        auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(box);
        box->setText(answer);
        static_cast<QDialog*>(dialog)->accept();
    });
    NestedLoopWatchdog watchdog(20000);
    const QString chosen = tools()->getOpenFileName(QStringLiteral("Открыть"), QStringLiteral("Text (*.txt)"),
                                                    folder.path());
    QVERIFY(seen);
    // Canonical paths are compared, because the temporary folder may be reached through a symbolic
    // link.
    QCOMPARE(QFileInfo(chosen).canonicalFilePath(), QFileInfo(answer).canonicalFilePath());
}

void TestSystemTools::realFileDialogStartsInAFolderThatExists_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("start"); // under a temporary folder that holds "photos/2024"
    QTest::addColumn<QString>("folder"); // where the dialog opens
    QTest::addColumn<QString>("name"); // its file-name box

    const int directory = FileDialogRequest::ExistingDirectory;
    // An existing folder opens as it is. A missing one opens at its nearest existing ancestor, or
    // at the temporary root when nothing under it exists; for example, photos/2024/a/b opens at
    // photos/2024.
    QTest::newRow("folder") << directory << "photos/2024" << "photos/2024" << "";
    QTest::newRow("missing folder") << directory << "Desktop" << "" << "";
    QTest::newRow("missing folders") << directory << "photos/2024/a/b" << "photos/2024" << "";
    QTest::newRow("open files, missing folder") << int(FileDialogRequest::OpenFiles) << "photos/Desktop" << "photos"
                                                << "";
    // For a save, the folder part is corrected in the same way, and the file name stays in the
    // name box.
    QTest::newRow("save, missing folder") << int(FileDialogRequest::SaveFile) << "Desktop/show.mp4" << ""
                                          << "show.mp4";
}

void TestSystemTools::realFileDialogStartsInAFolderThatExists()
{
    QFETCH(int, kind);
    QFETCH(QString, start);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("photos/2024")));
    QString shownFolder;
    QString shownName;
    QTimer poll;
    whenFileDialogShows(poll, [&](QFileDialog* dialog) {
        shownFolder = dialog->directory().absolutePath();
        auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        shownName = box ? box->text() : QStringLiteral("(no file-name box)");
        dialog->reject();
    });
    NestedLoopWatchdog watchdog(20000);
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind(kind);
    request.startPath = root.filePath(start);
    // Asks for the widget-based dialog so that the poll finds a QFileDialog whose folder and name
    // box it can read.
    request.options = QFileDialog::DontUseNativeDialog;
    // The dialog is rejected, so the result is empty.
    QVERIFY(CSystemTools::showFileDialog(request).isEmpty());
    QCOMPARE(shownFolder, QDir(root.filePath(folder)).absolutePath());
    QCOMPARE(shownName, name);
}

void TestSystemTools::toolkitTexts_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("russian");
    // The first row is skipped where the Russian qtbase file is missing. The second points at a
    // folder that does not exist, so nothing is installed.
    QTest::newRow("the toolkit's translations") << QLibraryInfo::location(QLibraryInfo::TranslationsPath) << true;
    QTest::newRow("none installed") << QStringLiteral("/nonexistent") << false;
}

void TestSystemTools::toolkitTexts()
{
    QFETCH(QString, folder);
    QFETCH(bool, russian);
    if (russian && !QFileInfo::exists(folder + QStringLiteral("/qtbase_ru.qm")))
        QSKIP("qttranslations5-l10n is not installed");
    std::unique_ptr<QTranslator> translator(installToolkitTranslations(folder));
    // A translator comes back only when one was installed. The unique_ptr deletes it when the test
    // ends, and QTranslator's destructor takes it out of the application again.
    QCOMPARE(translator != nullptr, russian);
    // The file dialog's own texts and the standard buttons.
    const QString lookIn = QCoreApplication::translate("QFileDialog", "Look in:");
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    // The file dialog's text only has to differ from the English one; the button caption is
    // checked exactly.
    QCOMPARE(lookIn != QStringLiteral("Look in:"), russian);
    QCOMPARE(cancel, russian ? QStringLiteral("Отмена") : QStringLiteral("Cancel"));
}

void TestSystemTools::showInFolder()
{
    QTemporaryDir folder;
    const QString path = emptyFile(folder, QStringLiteral("video.mp4"));
    QVERIFY(!path.isEmpty());
    UrlCatcher catcher;
    QSignalSpy opened(tools(), &CSystemTools::linkOpened);
    QSignalSpy failed(tools(), &CSystemTools::shellExecuteFailed);

    // A missing file and an empty path both fail and emit nothing.
    QVERIFY(!tools()->showInFolder(folder.filePath(QStringLiteral("missing.mp4"))));
    QVERIFY(!tools()->showInFolder(QString()));
    QCOMPARE(opened.count(), 0);

    // No session bus here: the file's folder opens.
    QVERIFY(tools()->showInFolder(path));
    // The catcher receives the URL of the folder, while linkOpened carries the file path that was
    // asked for.
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(folder.path())});
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.last().at(0).toString(), path);

    // A folder opens itself.
    QVERIFY(tools()->showInFolder(folder.path()));
    QCOMPARE(catcher.urls.last(), QUrl::fromLocalFile(folder.path()));
    QCOMPARE(failed.count(), 0);

    // openUrl: a local path becomes a file URL, anything else an address.
    QVERIFY(tools()->openUrl(QStringLiteral("https://example.org/a b")));
    QCOMPARE(catcher.urls.last(), QUrl(QStringLiteral("https://example.org/a%20b")));
    QCOMPARE(opened.last().at(0).toString(), QStringLiteral("https://example.org/a b"));
}

void TestSystemTools::failingLauncherReportsAndTells()
{
    QTemporaryDir folder;
    const QString path = emptyFile(folder, QStringLiteral("video.mp4"));
    QVERIFY(!path.isEmpty());
    QStringList launched;
    // The launcher takes the system call's place: it records the path and returns -2. The failure
    // signal's second value must then be zero or below.
    CSystemTools::setShellLauncher([&launched](const QString& absolutePath) {
        launched.append(absolutePath);
        return -2;
    });
    QSignalSpy opened(tools(), &CSystemTools::linkOpened);
    QSignalSpy failed(tools(), &CSystemTools::shellExecuteFailed);
    QString shownText;
    DialogAnswerer answer([&](CDialogMessage* message) {
        shownText = message->textLabel()->text();
        message->done(1);
    });
    NestedLoopWatchdog watchdog(10000);
    const bool result = tools()->showInFolder(path);
    // Reset right after the call, because a failed check below returns early and would otherwise
    // leave the launcher installed.
    CSystemTools::setShellLauncher({});
    QVERIFY(!result);
    // The launcher gets the path with native separators, while the failure signal carries it as it
    // was given.
    QCOMPARE(launched, QStringList{QDir::toNativeSeparators(path)});
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().at(0).toString(), path);
    QVERIFY(failed.first().at(1).toInt() <= 0);
    QCOMPARE(opened.count(), 0);
    // The library's message names the folder that was to open (the program's own calls it a folder).
    QCOMPARE(shownText, QStringLiteral("При открытии файла «%1» произошла ошибка").arg(folder.path()));
}

void TestSystemTools::linkHtml_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("expected");

    // Bit 1 adds text-decoration: none, bit 2 wraps the link in <b>, and bit 4 wraps everything in
    // <i>, outside the <b>. For example, 7 gives <i><b>…none…</b></i>.
    const QString plain = QStringLiteral("<a href='https://x.org' style='color: #112233; '>Сайт</a>");
    const QString bare = QStringLiteral("<a href='https://x.org' style='color: #112233; text-decoration: none;'>Сайт</a>");
    QTest::newRow("0") << 0 << plain;
    QTest::newRow("1") << 1 << bare;
    QTest::newRow("2") << 2 << QStringLiteral("<b>%1</b>").arg(plain);
    QTest::newRow("3") << 3 << QStringLiteral("<b>%1</b>").arg(bare);
    QTest::newRow("4") << 4 << QStringLiteral("<i>%1</i>").arg(plain);
    QTest::newRow("5") << 5 << QStringLiteral("<i>%1</i>").arg(bare);
    QTest::newRow("6") << 6 << QStringLiteral("<i><b>%1</b></i>").arg(plain);
    QTest::newRow("7") << 7 << QStringLiteral("<i><b>%1</b></i>").arg(bare);
}

void TestSystemTools::linkHtml()
{
    QFETCH(int, flags);
    QFETCH(QString, expected);
    QCOMPARE(CSystemTools::linkHtml(QStringLiteral("https://x.org"), QStringLiteral("Сайт"), flags, QColor(0x112233)),
             expected);
    // An invalid colour takes the palette's link colour.
    const QString link = CSystemTools::linkHtml(QStringLiteral("https://x.org"), QStringLiteral("Сайт"), flags,
                                                QColor());
    QVERIFY(link.contains(QStringLiteral("color: %1;").arg(currentPalette()->color(18).name())));
}

void TestSystemTools::deferredMessageWaitsForModalDialog()
{
    // The main window must be active before the modal dialog opens over it.
    ActiveMainWindow main;
    QTRY_VERIFY(main.window.isActiveWindow());
    int shown = 0;
    bool shownWhileModal = false;
    CDialog* modal = new CDialog(&main.window);
    int ticksWhileModal = 0;
    QTimer::singleShot(0, modal, [&] {
        // Started from inside the modal loop with an interval of 5. The callback counts each
        // showing and notes whether any modal widget was open at that moment.
        tools()->startNotAnnoyingMessageTimer(QStringLiteral("Test message"), 5, [&] {
            ++shown;
            shownWhileModal = QApplication::activeModalWidget() != nullptr;
        });
        // Several intervals pass while the dialog is open; then it closes.
        auto* ticker = new QTimer(modal);
        connect(ticker, &QTimer::timeout, modal, [&, modal] {
            // The dialog ends with 1 on the tenth tick, which is about 50 ms in.
            if (++ticksWhileModal == 10)
                modal->done(1);
        });
        ticker->start(5);
    });
    NestedLoopWatchdog watchdog(10000);
    QCOMPARE(modal->exec(), 1);
    QCOMPARE(shown, 0);
    // Nothing has been shown yet, but the pending timer object, named after the message, is still
    // a child of the service.
    QVERIFY(tools()->findChild<QObject*>(QStringLiteral("Test message")));
    // Deleting the dialog and reactivating the main window remove the reason to keep waiting.
    delete modal;
    main.window.activateWindow();
    QTRY_COMPARE(shown, 1);
    QVERIFY(!shownWhileModal);
    // Once the message has shown, the timer object goes away. The final compare makes sure the
    // message did not show a second time.
    QTRY_VERIFY(!tools()->findChild<QObject*>(QStringLiteral("Test message")));
    QCOMPARE(shown, 1);
}

void TestSystemTools::dayChange_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<qint64>("expected");

    const QTimeZone berlin("Europe/Berlin");
    if (!berlin.isValid())
        QSKIP("no time-zone data");
    // Each expected value runs to 00:01 of the next day. From 12:00 that is 12 h + 1 min, and from
    // 23:59:59 it is 61 s.
    const qint64 hour = 3600 * 1000;
    QTest::newRow("midday") << QDateTime(QDate(2026, 6, 10), QTime(12, 0), berlin) << 12 * hour + 60000;
    QTest::newRow("just before") << QDateTime(QDate(2026, 6, 10), QTime(23, 59, 59), berlin) << qint64(61000);
    // At exactly 00:01, the next change is a full day ahead, not zero.
    QTest::newRow("just after 00:01") << QDateTime(QDate(2026, 6, 10), QTime(0, 1, 0), berlin) << 24 * hour;
    QTest::newRow("at midnight") << QDateTime(QDate(2026, 6, 10), QTime(0, 0), berlin) << 24 * hour + 60000;
    // On the day the clocks go forward the span is 23 hours, and on the day they go back it is 25.
    // The same spring moment in UTC gives 24.
    QTest::newRow("spring day, 23 hours") << QDateTime(QDate(2026, 3, 29), QTime(0, 1), berlin) << 23 * hour;
    QTest::newRow("autumn day, 25 hours") << QDateTime(QDate(2026, 10, 25), QTime(0, 1), berlin) << 25 * hour;
    QTest::newRow("UTC") << QDateTime(QDate(2026, 3, 29), QTime(0, 1), Qt::UTC) << 24 * hour;
}

void TestSystemTools::dayChange()
{
    QFETCH(QDateTime, now);
    QFETCH(qint64, expected);
    QCOMPARE(CSystemTools::msecsToNextDayChange(now), expected);
}

namespace {

// Counts enter and leave events so that a test can tell whether a fresh Enter was sent.
class EnterCounter : public QWidget
{
public:
    using QWidget::QWidget;
    int enters = 0;
    int leaves = 0;

protected:
    void enterEvent(QEvent*) override { ++enters; }
    void leaveEvent(QEvent*) override { ++leaves; }
};

// A window whose child fills its middle, shown at a known place.
struct HoverWindow
{
    HoverWindow()
    {
        // The child covers x 20 to 180 and y 20 to 100 in window coordinates. (100, 60) therefore
        // lies on the child, and (5, 5) lies on the window alone.
        window.setGeometry(40, 40, 200, 120);
        child = new EnterCounter(&window);
        child->setGeometry(20, 20, 160, 80);
        window.show();
    }
    // The offscreen cursor sends the window a real mouse move.
    void moveTo(const QPoint& local)
    {
        QCursor::setPos(window.mapToGlobal(local));
        // Events are processed twice, so that events posted while the move is handled are
        // delivered as well.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Only the tracking hears of this move; the cursor stays.
    void trackOnly(const QPoint& local)
    {
        const QPoint global = window.mapToGlobal(local);
        QMouseEvent move(QEvent::MouseMove, local, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // Feeds the service's mouse tracking directly with the window handle and a made-up move;
        // no widget receives it.
        tools()->onMouseMove(window.windowHandle(), &move);
    }
    QWidget window;
    EnterCounter* child = nullptr;
};

} // namespace

void TestSystemTools::lostHoverComesBack()
{
    HoverWindow hover;
    QVERIFY(QTest::qWaitForWindowExposed(&hover.window));
    hover.moveTo(QPoint(100, 60));
    QVERIFY(hover.child->underMouse());
    const int enters = hover.child->enters;
    QVERIFY(enters >= 1);

    // A Leave while the cursor stays inside (a popup came and went): the widget enters again.
    hover.child->setAttribute(Qt::WA_UnderMouse, false);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(hover.child, &leave);
    // The cursor is still inside, so the service sends the child exactly one new Enter.
    QTRY_VERIFY(hover.child->underMouse());
    QCOMPARE(hover.child->enters, enters + 1);

    // With the cursor outside, a Leave stays a leave.
    QCursor::setPos(hover.window.mapToGlobal(QPoint(5, 5)));
    hover.child->setAttribute(Qt::WA_UnderMouse, false);
    QCoreApplication::sendEvent(hover.child, &leave);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QVERIFY(!hover.child->underMouse());
    QCOMPARE(hover.child->enters, enters + 1);

    // Moving onto the window's own area leaves the child.
    hover.moveTo(QPoint(100, 60));
    QVERIFY(hover.child->underMouse());
    const int leaves = hover.child->leaves;
    hover.moveTo(QPoint(5, 5));
    QVERIFY(!hover.child->underMouse());
    QCOMPARE(hover.child->leaves, leaves + 1);
}

void TestSystemTools::widgetUnderCursorKeepsTrackedPosition()
{
    HoverWindow hover;
    QVERIFY(QTest::qWaitForWindowExposed(&hover.window));
    hover.moveTo(QPoint(100, 60));
    QCOMPARE(tools()->widgetUnderCursor(), hover.child);
    // The position tracking saw counts, not the cursor's.
    hover.trackOnly(QPoint(5, 5));
    QCOMPARE(tools()->widgetUnderCursor(), &hover.window);
    hover.trackOnly(QPoint(100, 60));
    QCOMPARE(tools()->widgetUnderCursor(), hover.child);
    // A window that lets the mouse through is passed over.
    QWidget glass;
    glass.setAttribute(Qt::WA_TransparentForMouseEvents);
    glass.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // The glass window covers the hover window exactly, yet it is passed over because it lets
    // mouse events through.
    glass.setGeometry(QRect(hover.window.mapToGlobal(QPoint(0, 0)), QSize(200, 120)));
    glass.show();
    QVERIFY(QTest::qWaitForWindowExposed(&glass));
    hover.trackOnly(QPoint(100, 60));
    QCOMPARE(tools()->widgetUnderCursor(), hover.child);
    glass.hide();

    // Once the pointer left the window, the cursor's own position counts until the next move.
    hover.trackOnly(QPoint(5, 5));
    QCOMPARE(tools()->widgetUnderCursor(), &hover.window);
    QEvent leave(QEvent::Leave);
    // A Leave sent to the QWindow drops the tracked position, so the real cursor, still at (100,
    // 60), finds the child again.
    QCoreApplication::sendEvent(hover.window.windowHandle(), &leave);
    QCOMPARE(tools()->widgetUnderCursor(), hover.child);
    // So it does when the window the position was seen in is gone.
    hover.trackOnly(QPoint(5, 5));
    QWidget other;
    other.setGeometry(hover.window.geometry());
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    // The window where the position was tracked is now hidden. The real cursor therefore decides,
    // and it lies over the other window at the same geometry.
    hover.window.hide();
    QCOMPARE(tools()->widgetUnderCursor(), &other);
}

int main(int argc, char** argv)
{
    PrivateFolders folders;
    // With no session bus address, showInFolder opens the file's folder through the desktop URL
    // handler, as the showInFolder test expects.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    return runUiTest<TestSystemTools>(argc, argv);
}

#include "tst_systemtools.moc"
