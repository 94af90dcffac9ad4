/*
 * Exercises the slideshow's Ui from a QtTest case by calling its question and message methods and
 * checking what the resulting boxes show, which buttons they offer and what the calls return.
 * initTestCase builds the private folders, the Application and its SettingsProvider, and each test
 * reaches the Ui through ui(), so it must run before any test. Before each call a test installs a
 * handler: DialogAnswerer receives a CDialogMessage and answers it, and DialogRunnerScope receives
 * any CDialog and returns its result. The handler copies text, buttons, laid-out lines or the icon
 * into locals that the test checks once the call returns. The helpers in the anonymous namespace
 * read a box's labels and text layout, and judge where a path may break.
 */
#include "support/AppTestSupport.h"
#include "support/SystoolsTestSupport.h"
#include "support/UiTestSupport.h"

#include "app/SettingsProvider.h"
#include "pages/InterfaceText.h"
#include "pages/ReasonText.h"
#include "platform/Reason.h"
#include "resources/Resources.h"
#include "slideshow/AboutDialog2.h"
#include "slideshow/Application.h"
#include "slideshow/Ui.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CDialogMessage.h"
#include "uilib/controls/CPanel.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/controls/CWidgetIcon.h"
#include "uilib/style/CIconRepo.h"
#include "uilib/style/CStyle.h"
#include "uilib/style/Cpalette.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include <cerrno>
#include <memory>

namespace {

// Application is given these rather than main's arguments; they are file-scope statics, so they
// outlive m_app, with one argument and a null terminator in argv.
int s_argc = 1;
char s_name[] = "tst_ui";
char* s_argv[] = {s_name, nullptr};

using Question = bool (Ui::*)();
using UiCall = std::function<void(Ui*)>;

// Every label text of the message box, joined.
QString messageText(CDialogMessage* message)
{
    // findChildren searches recursively, so title, body and any other label are all included in
    // child order.
    QStringList texts;
    for (QLabel* label : message->findChildren<QLabel*>())
        texts.append(label->text());
    // Joining with newlines lets a test search for one label's text without matching across two
    // labels.
    return texts.join(QLatin1Char('\n'));
}

// Where the lines of the message's text break, laid out as painted: the position after each line
// but the last of its block in the plain text. The lines' width goes to width when given.
QList<int> lineBreaksOf(CDialogMessage* message, QString* plain, qreal* width = nullptr)
{
    QList<int> breaks;
    // Grabbing paints the label once, so its document is laid out at the width it is drawn with
    // before the lines are read.
    message->textLabel()->grab();
    // If the label holds more than one document, plain ends up with the last one's text, while
    // breaks gathers positions from all of them.
    for (QTextDocument* document : message->textLabel()->findChildren<QTextDocument*>()) {
        *plain = document->toPlainText();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            // lineAt(0).width() is the width each line of the block was laid out to, and it is
            // overwritten per block, so the last block with lines wins.
            if (width && layout->lineCount() > 0)
                *width = layout->lineAt(0).width();
            // The last line of each block is skipped because its end is the block's end and not a
            // wrap. For a block at position 0 with lines of 10 and 5 characters, the only break is
            // 10.
            for (int i = 0; i + 1 < layout->lineCount(); ++i)
                breaks.append(block.position() + layout->lineAt(i).textStart() + layout->lineAt(i).textLength());
        }
    }
    return breaks;
}

// A path may break after a folder's name, as at a space.
bool breaksBefore(const QString& text, int at)
{
    // Positions outside the text count as breaks, so wordAt's loops always stop. In "/a/bc",
    // position 3 is a break because it follows a slash, and position 4 is not.
    return at <= 0 || at >= text.size() || text.at(at - 1).isSpace() || text.at(at - 1) == QLatin1Char('/')
           || text.at(at).isSpace();
}

// The part of a path around the position that is to stay on one line where it fits.
QString wordAt(const QString& text, int at)
{
    // Widens to both sides up to the nearest break points. In "/home/abc/x" at 7, start stops at 6
    // and end at 10, giving "abc/", with the folder's trailing slash included.
    int start = at;
    while (!breaksBefore(text, start))
        --start;
    int end = at + 1;
    while (!breaksBefore(text, end))
        ++end;
    return text.mid(start, end - start);
}

// The text without its word joiners, the breaks after them moved back.
void removeJoiners(QString* plain, QList<int>* breaks)
{
    // The search resumes at the same index, because the character after a removed joiner moves
    // into its place.
    for (int at = plain->indexOf(QChar(0x2060)); at >= 0; at = plain->indexOf(QChar(0x2060), at)) {
        plain->remove(at, 1);
        // Only breaks after the joiner shift back by one; a break right after it lands on the
        // joiner's old index, and a break before it stays.
        for (int& position : *breaks) {
            if (position > at)
                --position;
        }
    }
}

} // namespace

// These declarations let QTest data columns hold a pointer to a Ui member function and a
// std::function taking a Ui.
Q_DECLARE_METATYPE(Question)
Q_DECLARE_METATYPE(UiCall)

class TestUi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void richMessage_data();
    void richMessage();
    void missingFilesText_data();
    void missingFilesText();
    void questionsAreYesOnlyForButtonTwo_data();
    void questionsAreYesOnlyForButtonTwo();
    void replaceQuestionNamesTheFile_data();
    void replaceQuestionNamesTheFile();
    void replaceQuestionBreaksOnlyTheLongName_data();
    void replaceQuestionBreaksOnlyTheLongName();
    void boxBreaksAPathOnlyWhereTooLong_data();
    void boxBreaksAPathOnlyWhereTooLong();
    void otherFolderQuestionNamesBothFolders();
    void updateNoticeShowsParsedVersionAndOpensDownload();
    void readyDialog();
    void readyDialogTellsWhatIsAmiss_data();
    void readyDialogTellsWhatIsAmiss();
    void readyDialogListsNoticesCloseAndCounted_data();
    void readyDialogListsNoticesCloseAndCounted();
    void chooseAudioFilesRemembersItsFolder();
    void styleIsTheApplicationPalette();
    void aboutOpensOnTheNextLoopPass();
    void errorIconOnlyOnErrors_data();
    void errorIconOnlyOnErrors();
    void failuresShowTheirReasons_data();
    void failuresShowTheirReasons();

private:
    // Valid only between initTestCase and cleanupTestCase; the application's system tools object
    // is taken to be the Ui.
    Ui* ui() const { return static_cast<Ui*>(m_app->systemTools()); }

    // Created before the application and reset after it, so the folders exist for the
    // application's whole life.
    std::unique_ptr<PrivateFolders> m_folders;
    std::unique_ptr<Application> m_app;
    // Not owned here: the application is its QObject parent and deletes it.
    SettingsProvider* m_settings = nullptr;
};

void TestUi::initTestCase()
{
    // The folders are checked before the application is built, so a failure stops the run before
    // any test uses them.
    m_folders.reset(new PrivateFolders);
    QVERIFY(m_folders->isValid());
    m_app.reset(new Application(s_argc, s_argv));
    // The application name is set before the settings file path is built.
    QCoreApplication::setApplicationName(QStringLiteral("ty ui test"));
    initSlideshowResources();
    // Parented to the application, so resetting m_app in cleanupTestCase also deletes the
    // settings.
    m_settings = new SettingsProvider(CApplicaiton::configFilePath(QStringLiteral("settings.ini")),
                                      QSettings::IniFormat, m_app.get());
    m_app->setSettings(m_settings);
    // Fails the whole run early if the application has no system tools object.
    QVERIFY(ui());
}

void TestUi::cleanupTestCase()
{
    // The application goes first, in reverse order of creation.
    m_app.reset();
    m_folders.reset();
}

void TestUi::richMessage_data()
{
    // spanText is what must sit inside the coloured span, and after is the exact ending of the
    // result.
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("spanText");
    QTest::addColumn<QString>("after");
    QTest::newRow("title and body") << "Тело" << "Заголовок" << "Заголовок" << "<br>&nbsp;<br></span>Тело";
    // A title of only a space counts as no title: the body goes into the span, as in the body-only
    // row.
    QTest::newRow("blank title") << "Тело" << " " << "Тело" << "</span><br>";
    QTest::newRow("body only") << "Тело" << "" << "Тело" << "</span><br>";
    QTest::newRow("title only") << "" << "Заголовок" << "Заголовок" << "</span><br>";
    // A newline in the body comes out as <br> inside the span.
    QTest::newRow("line break") << "a\nb" << "" << "a<br>b" << "</span><br>";
}

void TestUi::richMessage()
{
    QFETCH(QString, body);
    QFETCH(QString, title);
    QFETCH(QString, spanText);
    QFETCH(QString, after);
    const QString text = Ui::richMessage(body, title);
    // The span's colour must be written as eight lowercase hex digits.
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("color:#[0-9a-f]{8};'>"))), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("'>") + spanText + QStringLiteral("</span>")), qPrintable(text));
    QVERIFY2(text.endsWith(after), qPrintable(text));
    // No raw newline is left, since every break is markup.
    QVERIFY(!text.contains(QLatin1Char('\n')));
}

void TestUi::missingFilesText_data()
{
    // lastNumber is the highest list number expected, with 0 meaning a single unnumbered name;
    // more expects a trailing "..." line.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("lastNumber");
    QTest::addColumn<bool>("more");
    QTest::newRow("one") << 1 << 0 << false;
    QTest::newRow("ten") << 10 << 10 << false;
    // Twelve files list only up to 10 and end with "...".
    QTest::newRow("twelve") << 12 << 10 << true;
}

void TestUi::missingFilesText()
{
    QFETCH(int, count);
    QFETCH(int, lastNumber);
    QFETCH(bool, more);
    QStringList files;
    // Each name carries markup and an ampersand, to check that the names are HTML-escaped.
    for (int i = 0; i < count; ++i)
        files.append(QStringLiteral("/photos/<b>%1&.jpg").arg(i));
    const QString text = Ui::missingFilesText(files);
    QVERIFY(!text.contains(QStringLiteral("<b>")));
    QVERIFY(text.contains(QStringLiteral("&lt;b&gt;0&amp;.jpg")));
    if (!lastNumber) {
        // With one file the text is exactly its escaped path, with no number.
        QCOMPARE(text, QStringLiteral("/photos/&lt;b&gt;0&amp;.jpg"));
        return;
    }
    // With twelve names, "\n10. " must appear, "\n11. " must not, and "\n..." must.
    QVERIFY(text.contains(QStringLiteral("\n%1. ").arg(lastNumber)));
    QVERIFY(!text.contains(QStringLiteral("\n%1. ").arg(lastNumber + 1)));
    QCOMPARE(text.contains(QStringLiteral("\n...")), more);
}

void TestUi::questionsAreYesOnlyForButtonTwo_data()
{
    // Each row pairs a question with a button index or a key code and the answer the question must
    // return.
    QTest::addColumn<Question>("question");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("yes");
    const QList<QPair<const char*, Question>> questions = {
        {"clear history", &Ui::confirmClearHistory},
        {"clear project", &Ui::confirmClearProject},
        {"new project", &Ui::confirmNewProject},
        {"missing files", &Ui::confirmOpenWithMissingFiles},
        {"overwrite captions", &Ui::confirmOverwriteAllSlidesText},
    };
    for (const auto& question : questions) {
        // Every question is crossed with four answers: button 2 and Return mean yes, and button 1
        // and Escape mean no, so button 2 is the default.
        QTest::addRow("%s, button 2", question.first) << question.second << 2 << true;
        QTest::addRow("%s, button 1", question.first) << question.second << 1 << false;
        QTest::addRow("%s, Return", question.first) << question.second << int(Qt::Key_Return) << true;
        QTest::addRow("%s, Escape", question.first) << question.second << int(Qt::Key_Escape) << false;
    }
}

void TestUi::questionsAreYesOnlyForButtonTwo()
{
    QFETCH(Question, question);
    QFETCH(int, answer);
    QFETCH(bool, yes);
    // Any value above 2 is a Qt key code and is sent as a key press; 1 and 2 finish the box with
    // that result directly.
    DialogAnswerer answerer([answer](CDialogMessage* message) {
        if (answer > 2)
            sendKey(message, answer);
        else
            message->done(answer);
    });
    NestedLoopWatchdog watchdog(10000);
    // Calls the member function held in the row.
    QCOMPARE((ui()->*question)(), yes);
    // Proves that a box was shown and answered, and that the result did not come without one.
    QVERIFY(answerer.answered());
}

void TestUi::replaceQuestionNamesTheFile_data()
{
    // Unlike the other questions, Return and Enter keep the file, since here the default is the
    // cancel button.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("yes");
    QTest::newRow("replace") << 2 << true;
    QTest::newRow("cancel") << 1 << false;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
    QTest::newRow("Return") << int(Qt::Key_Return) << false;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << false;
}

// The file and its folder are named as written, markup included, under the question; the name's
// hyphens do not break. Keeping the file is the default answer.
void TestUi::replaceQuestionNamesTheFile()
{
    QFETCH(int, answer);
    QFETCH(bool, yes);
    QString shown;
    QStringList buttons;
    CButton* defaultButton = nullptr;
    CButton* cancelButton = nullptr;
    // Captures by reference, because the callback runs before confirmReplaceFile returns and the
    // checks read what it stored.
    DialogAnswerer answerer([&](CDialogMessage* message) {
        shown = messageText(message);
        for (int index : {1, 2})
            buttons.append(message->button(index) ? message->button(index)->text() : QString());
        defaultButton = message->defaultButton();
        cancelButton = message->button(1);
        if (answer > 2)
            sendKey(message, answer);
        else
            message->done(answer);
    });
    NestedLoopWatchdog watchdog(10000);
    // The path carries markup, an ampersand and a hyphen in the file name.
    QCOMPARE(ui()->confirmReplaceFile(QStringLiteral("/home/anna/<i>Видео</i>/отпуск&лето-2024.mp4")), yes);
    QVERIFY(answerer.answered());
    QVERIFY2(shown.contains(QStringLiteral("Файл уже существует")), qPrintable(shown));
    // The folder and the name are quoted apart, the markup and ampersand are escaped, and the
    // name's hyphen becomes U+2011, a non-breaking hyphen.
    QVERIFY2(shown.contains(QStringLiteral("В папке «/home/anna/&lt;i&gt;Видео&lt;/i&gt;» уже есть файл "
                                           "«отпуск&amp;лето\u20112024.mp4». Заменить его новым видео?")),
             qPrintable(shown));
    QCOMPARE(buttons, (QStringList{QStringLiteral("ОТМЕНА"), QStringLiteral("ЗАМЕНИТЬ")}));
    QVERIFY(defaultButton);
    // The default button must be button 1, the cancel button.
    QCOMPARE(defaultButton, cancelButton);
}

void TestUi::replaceQuestionBreaksOnlyTheLongName_data()
{
    QTest::addColumn<int>("length");
    // The name's last line ends at different places, some leaving no room for the words after it.
    for (int length = 120; length <= 200; length += 16)
        QTest::addRow("%d letters", length) << length;
}

// A name too long for a line breaks inside; the words around it break only between words.
void TestUi::replaceQuestionBreaksOnlyTheLongName()
{
    QFETCH(int, length);
    // One Cyrillic letter repeated gives a name with no break opportunity before its extension.
    const QString name = QString(length, QChar(0x0436)) + QStringLiteral(".mp4");
    QString plain;
    QList<int> breaks;
    DialogAnswerer answerer([&](CDialogMessage* message) {
        breaks = lineBreaksOf(message, &plain);
        // Result 1 cancels, so confirmReplaceFile must return false.
        message->done(1);
    });
    NestedLoopWatchdog watchdog(10000);
    QVERIFY(!ui()->confirmReplaceFile(QStringLiteral("/home/anna/Видео/") + name));
    QVERIFY(answerer.answered());
    const int nameStart = plain.indexOf(name);
    QVERIFY2(nameStart > 0, qPrintable(plain));
    int insideName = 0;
    for (const int at : breaks) {
        // Breaks strictly inside the name are counted; breaks at its very start or end are checked
        // like any other break.
        if (at > nameStart && at < nameStart + name.size()) {
            ++insideName;
            continue;
        }
        // Any other break must lie next to whitespace, so the surrounding words never split.
        QVERIFY2(plain.at(at - 1).isSpace() || plain.at(at).isSpace(),
                 qPrintable(plain.left(at) + QStringLiteral(" / ") + plain.mid(at)));
    }
    // At least one break inside the name shows that it really was too long for a line.
    QVERIFY(insideName > 0);
}

void TestUi::boxBreaksAPathOnlyWhereTooLong_data()
{
    QTest::addColumn<UiCall>("call");
    QTest::addColumn<QString>("path");
    // The line ends at different places of the file's name.
    for (int length = 4; length <= 40; length += 4) {
        // The home folder's name grows from 4 to 40 letters in steps of four, giving ten lengths
        // with three rows each.
        const QString folder = QStringLiteral("/home/%1/.config/Kestrova Slideshow Maker/").arg(QString(length, 'a'));
        const QString autosave = folder + QStringLiteral("latest-unreadable-20241107-093012-my-show-2024.json");
        const QString settings = folder + QStringLiteral("settings-unreadable-20241107-093012.ini");
        const QString history = folder + QStringLiteral("project_history-unreadable-20241107-093012.json");
        // Each row shows the set-aside box for one kind of file; its path column is the full path.
        QTest::addRow("autosave, %d", length)
            << UiCall([autosave](Ui* ui) { ui->showSetAside(Ui::SetAside::Autosave, autosave, true); }) << autosave;
        QTest::addRow("settings, %d", length)
            << UiCall([settings](Ui* ui) { ui->showSetAside(Ui::SetAside::Settings, settings, true); }) << settings;
        QTest::addRow("history, %d", length)
            << UiCall([history](Ui* ui) { ui->showSetAside(Ui::SetAside::History, history, true); }) << history;
    }
    // The quoted path follows words; its first folder's name ends the line at different places.
    for (int length = 1; length <= 40; length += 3) {
        // The first folder's name runs 1, 4, ... 40 letters, fourteen rows; here the quoted path
        // is only the folder.
        const QString folder = QStringLiteral("/%1/anna/.config/Kestrova Slideshow Maker/cache").arg(QString(length, 'h'));
        // The line is built as the creation error would carry it: a reason naming the folder, with
        // a full-disk write problem as its cause.
        const QString line = Reason(Reason::RequestNotWritten, {folder, Reason::writeProblem(ENOSPC)}).text();
        QTest::addRow("project file not written, %d", length)
            << UiCall([line](Ui* ui) { ui->showSlideshowCreationError(line); }) << folder;
    }
}

// A path breaks after a folder's name or at a space, never after its first slash alone; a name
// that fits a line stays whole on one, and only one too long for a line breaks inside.
void TestUi::boxBreaksAPathOnlyWhereTooLong()
{
    QFETCH(UiCall, call);
    QFETCH(QString, path);
    QString plain;
    QList<int> breaks;
    qreal width = 0;
    QFont font;
    DialogAnswerer answerer([&](CDialogMessage* message) {
        // Besides the breaks, the width the lines were laid out to is taken, to judge whether a
        // word could have fit.
        breaks = lineBreaksOf(message, &plain, &width);
        font = message->textLabel()->font();
        // Result 0 just closes the box; no return value is checked.
        message->done(0);
    });
    NestedLoopWatchdog watchdog(10000);
    call(ui());
    QVERIFY(answerer.answered());
    // Non-breaking hyphens become plain ones again, so the given path can be found in the shown
    // text.
    plain.replace(QChar(0x2011), QLatin1Char('-'));
    // Joiners are dropped and the breaks shifted, so break positions index the same characters as
    // the path.
    removeJoiners(&plain, &breaks);
    const int pathStart = plain.indexOf(path);
    QVERIFY2(pathStart > 0, qPrintable(plain));
    const QFontMetricsF metrics(font);
    for (const int at : breaks) {
        // Only breaks strictly inside the path are checked.
        if (at <= pathStart || at >= pathStart + path.size())
            continue;
        // A break right after the leading slash would leave a slash alone at a line's end.
        QVERIFY2(at != pathStart + 1, qPrintable(plain.left(at) + QStringLiteral(" / ") + plain.mid(at)));
        // A break after a slash or at a space is allowed whatever the width.
        if (breaksBefore(plain, at))
            continue;
        // A break inside a word is accepted only if the word, trailing slash included, is wider
        // than the line. If "abc/" measures 40 and the line is 300 wide, the check fails.
        const QString word = wordAt(plain, at);
        QVERIFY2(metrics.horizontalAdvance(word) > width,
                 qPrintable(plain.mid(pathStart, at - pathStart) + QStringLiteral(" / ")
                            + plain.mid(at, pathStart + path.size() - at)));
    }
}

void TestUi::otherFolderQuestionNamesBothFolders()
{
    // Only button 2 saves; button 1 and a result of 0 must both return false.
    for (const int answer : {2, 1, 0}) {
        QString shown;
        QStringList buttons;
        DialogAnswerer answerer([&](CDialogMessage* message) {
            shown = messageText(message);
            for (int index : {1, 2})
                buttons.append(message->button(index) ? message->button(index)->text() : QString());
            message->done(answer);
        });
        NestedLoopWatchdog watchdog(10000);
        // The unavailable folder's name holds angle brackets, which must appear escaped.
        QCOMPARE(ui()->confirmOtherVideoFolder(QStringLiteral("/media/anna/USB/<Видео>"),
                                               QStringLiteral("/home/anna/Desktop")),
                 answer == 2);
        QVERIFY(answerer.answered());
        QVERIFY2(shown.contains(QStringLiteral("Папка для видео недоступна")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("Папки «/media/anna/USB/&lt;Видео&gt;» нет")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("Сохранить видео в папку «/home/anna/Desktop»?")), qPrintable(shown));
        QCOMPARE(buttons, (QStringList{QStringLiteral("ОТМЕНА"), QStringLiteral("СОХРАНИТЬ")}));
    }
}

void TestUi::updateNoticeShowsParsedVersionAndOpensDownload()
{
    // The catcher collects the addresses opened during the test, so which link was followed can be
    // checked.
    UrlCatcher catcher;
    QString shown;
    DialogAnswerer answerer([&](CDialogMessage* message) {
        shown = messageText(message);
        // Result 2 picks the second button, which must open the download address.
        message->done(2);
    });
    NestedLoopWatchdog watchdog(10000);
    // The version text carries a link, which must be dropped, leaving only the version in bold.
    ui()->showUpdateAvailable(QStringLiteral("9.9 <a href='https://example.org/x'>x</a>"),
                              QStringLiteral("https://example.org/news"), QStringLiteral("https://example.org/get"));
    QVERIFY(answerer.answered());
    QVERIFY2(shown.contains(QStringLiteral("<b>9.9</b>")), qPrintable(shown));
    QVERIFY2(!shown.contains(QStringLiteral("example.org/x")), qPrintable(shown));
    // Exactly one address, the download one given as the third argument, is opened; the news
    // address is not.
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl(QStringLiteral("https://example.org/get"))});
}

void TestUi::readyDialog()
{
    // Clicking button 1 must make showSlideshowReady return 1, and closing the box must make it
    // return 0.
    for (const int answer : {1, 0}) {
        DialogAnswerer answerer([answer](CDialogMessage* message) {
            QVERIFY(message->button(1));
            if (answer)
                emit message->button(1)->clicked();
            else
                message->close();
        });
        NestedLoopWatchdog watchdog(10000);
        QCOMPARE(ui()->showSlideshowReady(false), answer);
        QVERIFY(answerer.answered());
    }
}

void TestUi::readyDialogTellsWhatIsAmiss_data()
{
    QTest::addColumn<bool>("elsewhere"); // the video is not in the settings' folder
    QTest::addColumn<QStringList>("notices");
    // The photo path carries markup, so escaping is checked too.
    const QString black = Reason(Reason::PhotoShownBlack, {"/home/anna/<b>a.jpg", Reason(Reason::CutShort).text()}).text();
    const QString music = Reason(Reason::MusicLeftOut, {"/home/anna/m.mp3", Reason(Reason::FileMissing).text()}).text();
    QTest::newRow("all well") << false << QStringList();
    QTest::newRow("a black slide") << false << QStringList{black};
    QTest::newRow("a black slide and music left out") << false << QStringList{black, music};
    QTest::newRow("another folder") << true << QStringList();
}

// Each photo shown black and each music file left out is named with its reason in Russian, and a
// video that went to another folder than the settings' names it.
void TestUi::readyDialogTellsWhatIsAmiss()
{
    QFETCH(bool, elsewhere);
    QFETCH(QStringList, notices);
    // When not elsewhere, the video goes to the settings' own folder, for which no folder line is
    // expected.
    const QString folder = elsewhere ? QStringLiteral("/home/anna/Рабочий стол") : m_settings->folder();
    QString shown;
    DialogAnswerer answerer([&](CDialogMessage* message) {
        shown = messageText(message);
        message->close();
    });
    NestedLoopWatchdog watchdog(10000);
    // Closing the box gives 0.
    QCOMPARE(ui()->showSlideshowReady(false, folder + QStringLiteral("/show.mp4"), notices), 0);
    QVERIFY(answerer.answered());
    QVERIFY2(shown.contains(QStringLiteral("Ваше слайд-шоу готово!")), qPrintable(shown));
    // The heading for notices appears only when there is at least one notice.
    QCOMPARE(shown.contains(QStringLiteral("Обратите внимание:")), !notices.isEmpty());
    for (int i = 0; i < notices.size(); ++i) {
        // The box shows each notice through reasonText and escaped, so the expected line is built
        // the same way.
        const QString line = reasonText(notices.at(i)).toHtmlEscaped();
        // The photo row comes first and the music row second, as the data lists them.
        QVERIFY2(line.startsWith(i == 0 ? QStringLiteral("Фото «") : QStringLiteral("Музыкальный файл «")),
                 qPrintable(line));
        // Notices are numbered only when there is more than one.
        const QString numbered = notices.size() > 1 ? QStringLiteral("%1. ").arg(i + 1) + line : line;
        QVERIFY2(shown.contains(numbered), qPrintable(shown));
    }
    // The folder line names the other folder and appears only when the video went there.
    QCOMPARE(shown.contains(QStringLiteral("Видео сохранено в папку «/home/anna/Рабочий стол».")), elsewhere);
}

void TestUi::readyDialogListsNoticesCloseAndCounted_data()
{
    // more is the line expected after the tenth notice, with Russian plural forms taken from count
    // minus ten: 1 and 21 take one form, 2 another, 5 a third.
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("more"); // the last line, after ten
    QTest::newRow("one") << 1 << QString();
    QTest::newRow("two") << 2 << QString();
    QTest::newRow("ten") << 10 << QString();
    QTest::newRow("eleven") << 11 << QStringLiteral("и ещё 1 файл");
    QTest::newRow("twelve") << 12 << QStringLiteral("и ещё 2 файла");
    QTest::newRow("fifteen") << 15 << QStringLiteral("и ещё 5 файлов");
    QTest::newRow("thirty-one") << 31 << QStringLiteral("и ещё 21 файл");
}

// The notices begin on the line right under their heading, as drawn, and past ten a line says
// how many more there are.
void TestUi::readyDialogListsNoticesCloseAndCounted()
{
    QFETCH(int, count);
    QFETCH(QString, more);
    QStringList notices;
    // Each notice names a different photo, all with the same cut-short reason.
    for (int i = 0; i < count; ++i)
        notices << Reason(Reason::PhotoShownBlack, {QStringLiteral("/p/%1.jpg").arg(i), Reason(Reason::CutShort).text()}).text();
    // One laid-out line: its trimmed text and its top and bottom in document coordinates.
    struct Line
    {
        QString text;
        qreal top = 0;
        qreal bottom = 0;
    };
    QList<Line> lines;
    DialogAnswerer answerer([&](CDialogMessage* message) {
        // Laid out as painted.
        message->textLabel()->grab();
        for (QTextDocument* document : message->textLabel()->findChildren<QTextDocument*>()) {
            for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
                const QTextLayout* layout = block.layout();
                for (int i = 0; i < layout->lineCount(); ++i) {
                    const QTextLine line = layout->lineAt(i);
                    // A line's y is relative to its block's layout, so the layout's own position
                    // is added.
                    const qreal top = layout->position().y() + line.y();
                    lines.append({block.text().mid(line.textStart(), line.textLength()).trimmed(), top,
                                  top + line.height()});
                }
            }
        }
        message->close();
    });
    NestedLoopWatchdog watchdog(10000);
    QCOMPARE(ui()->showSlideshowReady(false, m_settings->folder() + QStringLiteral("/show.mp4"), notices), 0);
    QVERIFY(answerer.answered());
    int heading = -1;
    // Stops at the first line whose text is exactly the heading.
    for (int i = 0; i < lines.size() && heading < 0; ++i) {
        if (lines.at(i).text == interfaceText(TextId::ReadyNotices))
            heading = i;
    }
    // The heading must exist and be followed by at least one line.
    QVERIFY(heading >= 0 && heading + 1 < lines.size());
    const QString first = reasonText(notices.first());
    // Only the first eight characters of the first notice are compared, because the rest may wrap
    // onto later lines.
    QVERIFY2(lines.at(heading + 1).text.startsWith(count > 1 ? QStringLiteral("1. ") + first.left(8) : first.left(8)),
             qPrintable(lines.at(heading + 1).text));
    // No empty line between: the next line starts where the heading's ends.
    QVERIFY2(lines.at(heading + 1).top - lines.at(heading).bottom < 0.5 * (lines.at(heading).bottom - lines.at(heading).top),
             qPrintable(QStringLiteral("%1 .. %2").arg(lines.at(heading).bottom).arg(lines.at(heading + 1).top)));
    QStringList texts;
    for (const Line& line : lines)
        texts << line.text;
    const QString all = texts.join(QLatin1Char('\n'));
    QVERIFY2(!all.contains(QStringLiteral("...")), qPrintable(all));
    // The last number shown is the count, capped at ten; a single notice has no number at all.
    QCOMPARE(all.contains(QStringLiteral("\n%1. ").arg(qMin(count, 10))), count > 1);
    // The list never numbers an eleventh notice.
    QVERIFY(!all.contains(QStringLiteral("\n11. ")));
    // Exactly one "more" line appears past ten, and none at ten or fewer.
    QCOMPARE(texts.filter(QRegularExpression(QStringLiteral("^и ещё \\d+ файл"))).size(), more.isEmpty() ? 0 : 1);
    QVERIFY(more.isEmpty() || texts.contains(more));
}

void TestUi::chooseAudioFilesRemembersItsFolder()
{
    // Kept to show that choosing audio leaves the remembered image path alone.
    const QString image = m_settings->lastOpenFilePath();
    QTemporaryDir music;
    m_settings->setLastOpenAudioPath(music.path());
    // The recorder answers the file dialog with the given path and records each request it gets.
    FileDialogRecorder dialog({QStringLiteral("/tracks/a.mp3")});
    QCOMPARE(ui()->chooseAudioFiles(), QStringList{QStringLiteral("/tracks/a.mp3")});
    QCOMPARE(dialog.requests.size(), 1);
    // The dialog starts in the remembered audio folder.
    QCOMPARE(dialog.requests.first().startPath, music.path());
    // The remembered audio folder becomes the chosen file's folder.
    QCOMPARE(m_settings->lastOpenAudioPath(), QStringLiteral("/tracks"));
    QCOMPARE(m_settings->lastOpenFilePath(), image);
}

void TestUi::styleIsTheApplicationPalette()
{
    QCOMPARE(currentPalette()->name(), QStringLiteral("TyStyle"));
}

void TestUi::aboutOpensOnTheNextLoopPass()
{
    // One dialog run: whether it is the about dialog, its parent, and a guard that turns null once
    // the dialog is deleted.
    struct Run
    {
        bool about;
        QWidget* parent;
        QPointer<CDialog> dialog;
    };
    QList<Run> runs;
    DialogRunnerScope scope([&runs](CDialog* dialog) {
        runs.append({qobject_cast<AboutDialog2*>(dialog) != nullptr, dialog->parentWidget(), dialog});
        // The run ends at once with result 1.
        return 1;
    });
    ui()->showAbout();
    // showAbout must not run the dialog before returning.
    QVERIFY(runs.isEmpty());
    // QTRY_COMPARE spins the event loop until the run happens or its timeout passes.
    QTRY_COMPARE(runs.size(), 1);
    QVERIFY(runs.first().about);
    QCOMPARE(runs.first().parent, static_cast<QWidget*>(ui()->mainWindow()));
    // The dialog must be deleted once its run is over.
    QVERIFY(!runs.first().dialog);
}

void TestUi::errorIconOnlyOnErrors_data()
{
    QTest::addColumn<UiCall>("call");
    QTest::addColumn<QString>("icon");
    // Rows with an empty icon expect no visible icon at all.
    const QString error = QStringLiteral(":/messagebox-error.svg");
    QTest::newRow("audio not added") << UiCall([](Ui* ui) { ui->showAudioNotAddedMessage({}); }) << error;
    QTest::newRow("photos not added") << UiCall([](Ui* ui) { ui->showPhotosNotAddedMessage({}); }) << error;
    QTest::newRow("missing files") << UiCall([](Ui* ui) { ui->showMissingFilesMessage({QStringLiteral("/a.jpg")}); })
                                   << error;
    // The question's answer is ignored here; only its icon matters.
    QTest::newRow("question") << UiCall([](Ui* ui) { ui->confirmClearHistory(); }) << QString();
    QTest::newRow("update notice") << UiCall([](Ui* ui) {
        ui->showUpdateAvailable(QStringLiteral("2.0"), QStringLiteral("https://example.org/news"),
                                QStringLiteral("https://example.org/get"));
    }) << QString();
}

void TestUi::errorIconOnlyOnErrors()
{
    QFETCH(UiCall, call);
    QFETCH(QString, icon);
    int runs = 0;
    bool shown = false;
    CIcon* shownIcon = nullptr;
    DialogRunnerScope scope([&](CDialog* dialog) {
        ++runs;
        // The first icon widget in the content panel; a missing or hidden one counts as not shown.
        auto* widget = dialog->contentPanel()->findChild<CWidgetIcon*>();
        shown = widget && !widget->isHidden();
        shownIcon = widget ? widget->icon() : nullptr;
        return 0;
    });
    call(ui());
    // Each call must run exactly one dialog.
    QCOMPARE(runs, 1);
    QCOMPARE(shown, !icon.isEmpty());
    if (shown)
        QCOMPARE(shownIcon, CIconRepo::instance()->icon(icon));
}

void TestUi::failuresShowTheirReasons_data()
{
    QTest::addColumn<UiCall>("call");
    QTest::addColumn<QStringList>("shown"); // in this order, as the message's text has them

    // A reason text used as the cause inside another reason.
    const QString folder = Reason(Reason::FolderNotWritable, {"/<b>&v"}).text();
    QTest::newRow("creation error, in Russian without the code")
        << UiCall([folder](Ui* ui) {
               // The box must drop the code line and show the reasons in Russian, joined with
               // <br>, escaped, and with a word joiner after each path's leading slash.
               ui->showSlideshowCreationError("ERR_GENERATOR\n" + Reason(Reason::OutputRefused, {"/<b>&v/o.mp4", folder}).text()
                                              + "\n" + Reason(Reason::HelperExitCode, {"253"}).text());
           })
        << QStringList{interfaceText(29),
                       "Видео не создано: файл «/\u2060&lt;b&gt;&amp;v/o.mp4» нельзя записать: в папку «/\u2060&lt;b&gt;&amp;v» "
                       "нельзя записывать.<br>ty_helper завершился с кодом 253."};
    QTest::newRow("creation error, killed")
        << UiCall([](Ui* ui) {
               ui->showSlideshowCreationError("ERR_GENERATOR\n" + Reason(Reason::HelperSignal, {"9", "SIGKILL"}).text());
           })
        << QStringList{interfaceText(29), "ty_helper прервал работу: сигнал 9 (SIGKILL)."};
    // With nothing but the code, the code itself is what is shown.
    QTest::newRow("creation error, nothing known")
        << UiCall([](Ui* ui) { ui->showSlideshowCreationError("ERR_GENERATOR"); })
        << QStringList{interfaceText(29), "ERR_GENERATOR"};
    // The expected text stops mid-sentence; each part is only searched for, so a prefix is enough.
    QTest::newRow("audio not added")
        << UiCall([](Ui* ui) {
               ui->showAudioNotAddedMessage({Reason(Reason::AudioNotAdded, {"/m/<i>.mp3", Reason(Reason::NotDecoded).text()}).text(),
                                             Reason(Reason::AudioNotAdded, {"/m/d", Reason(Reason::NoAudioFiles).text()}).text()});
           })
        << QStringList{interfaceText(43), interfaceText(44),
                       "1. «/m/&lt;i&gt;.mp3» не добавлен: файл не удалось раскодировать.<br>2. «/m/d» не добавлен: в нём нет"};
    QTest::newRow("photos not added")
        << UiCall([](Ui* ui) {
               ui->showPhotosNotAddedMessage(
                   {Reason(Reason::PhotoNotAdded, {"/p/<i>.jpg", Reason(Reason::UnsupportedFormat).text()}).text(),
                    Reason(Reason::PhotoNotAdded, {"/p/cut.png", Reason(Reason::CutShort).text()}).text()});
           })
        << QStringList{interfaceText(TextId::PhotosNotAddedTitle), interfaceText(TextId::PhotosNotAddedBody),
                       "1. Фото «/p/&lt;i&gt;.jpg» не добавлено: формат файла не поддерживается.<br>2. Фото "
                       "«/p/cut.png» не добавлено: файл обрезан: изображение в нём не целиком."};
    // Hyphens in a kept file's name come out as non-breaking hyphens.
    QTest::newRow("autosave kept aside")
        << UiCall([](Ui* ui) { ui->showSetAside(Ui::SetAside::Autosave, "/c/latest-unreadable-1-a", true); })
        << QStringList{interfaceText(TextId::AutosaveKeptAsideTitle), interfaceText(TextId::AutosaveKeptAsideBody),
                       "/c/latest\u2011unreadable\u20111\u2011a"};
    // The path has no hyphens, so it is shown as given.
    QTest::newRow("autosave not kept aside")
        << UiCall([](Ui* ui) { ui->showSetAside(Ui::SetAside::Autosave, "/c/latest/a.json", false); })
        << QStringList{interfaceText(TextId::AutosaveKeptAsideTitle), interfaceText(TextId::AutosaveNotKeptAsideBody),
                       "/c/latest/a.json"};
    QTest::newRow("settings kept aside")
        << UiCall([](Ui* ui) { ui->showSetAside(Ui::SetAside::Settings, "/c/settings-unreadable-1.ini", true); })
        << QStringList{interfaceText(TextId::SettingsKeptAsideTitle), interfaceText(TextId::SettingsKeptAsideBody),
                       "/c/settings\u2011unreadable\u20111.ini"};
    QTest::newRow("settings not kept aside")
        << UiCall([](Ui* ui) { ui->showSetAside(Ui::SetAside::Settings, "/c/settings.ini", false); })
        << QStringList{interfaceText(TextId::SettingsKeptAsideTitle), interfaceText(TextId::SettingsNotKeptAsideBody),
                       "/c/settings.ini"};
    QTest::newRow("history kept aside")
        << UiCall([](Ui* ui) { ui->showSetAside(Ui::SetAside::History, "/c/project_history-unreadable-1.json", true); })
        << QStringList{interfaceText(TextId::HistoryKeptAsideTitle), interfaceText(TextId::HistoryKeptAsideBody),
                       "/c/project_history\u2011unreadable\u20111.json"};
    QTest::newRow("history not kept aside")
        << UiCall([](Ui* ui) { ui->showSetAside(Ui::SetAside::History, "/c/project_history.json", false); })
        << QStringList{interfaceText(TextId::HistoryKeptAsideTitle), interfaceText(TextId::HistoryNotKeptAsideBody),
                       "/c/project_history.json"};
    QTest::newRow("history of another version kept aside")
        << UiCall([](Ui* ui) {
               ui->showSetAside(Ui::SetAside::OtherVersionHistory, "/c/project_history-other-version-1.json", true);
           })
        << QStringList{interfaceText(TextId::HistoryKeptAsideTitle), interfaceText(TextId::OtherHistoryKeptAsideBody),
                       "/c/project_history\u2011other\u2011version\u20111.json"};
    QTest::newRow("history of another version not kept aside")
        << UiCall([](Ui* ui) { ui->showSetAside(Ui::SetAside::OtherVersionHistory, "/c/project_history.json", false); })
        << QStringList{interfaceText(TextId::HistoryKeptAsideTitle), interfaceText(TextId::OtherHistoryNotKeptAsideBody),
                       "/c/project_history.json"};
    // The flags choose the title; two paths are listed numbered and joined with <br>.
    QTest::newRow("nothing saved at the last close")
        << UiCall([](Ui* ui) { ui->showNotSavedAtClose(Ui::UnsavedSettings | Ui::UnsavedProject, {"/c/latest", "/c/settings.ini"}); })
        << QStringList{interfaceText(TextId::NotSavedAtCloseTitle), interfaceText(TextId::NotSavedAtCloseBody),
                       "1. /c/latest<br>2. /c/settings.ini"};
    QTest::newRow("project not saved at the last close")
        << UiCall([](Ui* ui) { ui->showNotSavedAtClose(Ui::UnsavedProject, {"/c/latest"}); })
        << QStringList{interfaceText(TextId::ProjectNotSavedAtCloseTitle), interfaceText(TextId::NotSavedAtCloseBody),
                       "/c/latest"};
    QTest::newRow("settings not saved at the last close")
        << UiCall([](Ui* ui) { ui->showNotSavedAtClose(Ui::UnsavedSettings, {"/c/settings.ini"}); })
        << QStringList{interfaceText(TextId::SettingsNotSavedAtCloseTitle), interfaceText(TextId::NotSavedAtCloseBody),
                       "/c/settings.ini"};
    QTest::newRow("settings not saved")
        << UiCall([](Ui* ui) { ui->showCannotSave(Ui::UnsavedSettings, {"/c/settings.ini"}); })
        << QStringList{interfaceText(TextId::SettingsNotSavedTitle), interfaceText(TextId::CannotSaveBody), "/c/settings.ini"};
    QTest::newRow("project not saved")
        << UiCall([](Ui* ui) { ui->showCannotSave(Ui::UnsavedProject, {"/c/latest"}); })
        << QStringList{interfaceText(TextId::ProjectNotSavedTitle), interfaceText(TextId::CannotSaveBody), "/c/latest"};
    QTest::newRow("settings and project not saved")
        << UiCall([](Ui* ui) { ui->showCannotSave(Ui::UnsavedSettings | Ui::UnsavedProject, {"/c"}); })
        << QStringList{interfaceText(TextId::CannotSaveTitle), interfaceText(TextId::CannotSaveBody), "/c"};
    QTest::newRow("temporary files not written")
        << UiCall([](Ui* ui) { ui->showCannotSave(Ui::UnsavedNone, {"/c/cache"}); })
        << QStringList{interfaceText(TextId::TempFilesNotWrittenTitle), interfaceText(TextId::CannotSaveBody), "/c/cache"};
    // With a reason given, the reason's line takes the place of the general body, with the folder
    // escaped.
    QTest::newRow("settings folder on a full disk")
        << UiCall([](Ui* ui) { ui->showCannotSave(Ui::UnsavedSettings, {"/c/<b>"}, {Reason::writeProblem(ENOSPC)}); })
        << QStringList{interfaceText(TextId::SettingsNotSavedTitle),
                       QStringLiteral("В папку «/c/&lt;b&gt;» ничего нельзя записать: на диске нет места.")};
    // Reasons pair with paths by position: the first path has none and goes under the general
    // body, and the second is shown with its own line before that body.
    QTest::newRow("autosave folder on a full disk, settings file read-only")
        << UiCall([](Ui* ui) {
               ui->showCannotSave(Ui::UnsavedSettings | Ui::UnsavedProject, {"/c/settings.ini", "/c/my-latest"},
                                  {QString(), Reason::writeProblem(ENOSPC)});
           })
        << QStringList{interfaceText(TextId::CannotSaveTitle),
                       QStringLiteral("В папку «/c/my\u2011latest» ничего нельзя записать: на диске нет места."),
                       interfaceText(TextId::CannotSaveBody), "/c/settings.ini"};
    // The error names the root folder as QDir gives it.
    QTest::newRow("folder not opened")
        << UiCall([](Ui* ui) { ui->showOpenError(QDir::rootPath()); })
        << QStringList{QStringLiteral("При открытии папки «/» произошла ошибка")};
    // With an empty list only the title and body are expected.
    QTest::newRow("audio not added, no list")
        << UiCall([](Ui* ui) { ui->showAudioNotAddedMessage({}); }) << QStringList{interfaceText(43), interfaceText(44)};
}

void TestUi::failuresShowTheirReasons()
{
    QFETCH(UiCall, call);
    QFETCH(QStringList, shown);
    QString text;
    DialogRunnerScope scope([&](CDialog* dialog) {
        // messageText needs a message box, so every dialog in these rows must be a CDialogMessage.
        text = messageText(qobject_cast<CDialogMessage*>(dialog));
        return 0;
    });
    call(ui());
    // Each part is searched from the end of the previous match, which enforces the listed order.
    int from = 0;
    for (const QString& part : shown) {
        const int at = text.indexOf(part, from);
        QVERIFY2(at >= 0, qPrintable(part + " in " + text));
        from = at + part.size();
    }
}

int main(int argc, char** argv)
{
    // The test object is built before qExec, and the Application is created later, in
    // initTestCase.
    TestUi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ui.moc"
