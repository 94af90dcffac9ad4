/*
 * Builds English reason lines with Reason(id, arguments).text() and reads them back with
 * Reason::recognise. It then checks reasonText against Reason::fill applied to the Russian entry
 * that reasonTextId picks from the interface-text table. sampleArguments supplies one distinct
 * argument per placeholder, and placeholders lists a text's %N numbers in ascending order; this is
 * what lets English and Russian templates be compared although their word order differs.
 * Hand-written rows cover reasons nested as arguments, errno-based write problems, empty
 * arguments, an argument holding a placeholder sign, and lines that must not be recognised.
 */
#include <QtTest>

#include "pages/InterfaceText.h"
#include "pages/ReasonText.h"
#include "platform/Reason.h"

#include <QRegularExpression>

#include <cerrno>
#include <cstring>

namespace {

// Arguments no catalogue line is made of, one for each placeholder. (An argument before the
// last one is taken as short as the line allows: a file name holding the text that follows it
// in the line would be cut there.)
QStringList sampleArguments(Reason::Id id)
{
    QStringList arguments;
    // Each argument carries its index along with spaces, slashes and a dot, so a swapped or
    // shortened argument fails the compare; a reason with no placeholders gets an empty list.
    for (int i = 1; i <= Reason::argumentCount(id); ++i)
        arguments << QStringLiteral("<arg %1 /a b/c.d>").arg(i);
    return arguments;
}

QList<int> placeholders(const QString& text)
{
    QList<int> numbers;
    // %(\d) takes a single digit, so only %1 to %9 are seen; sorting removes the order in which
    // the placeholders appear in the sentence.
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("%(\\d)")).globalMatch(text);
    while (it.hasNext())
        numbers << it.next().captured(1).toInt();
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

} // namespace

// Every reason of the catalogue is recognised from its own English line and shown in Russian
// with the same arguments; other lines stay as they are.
class TestReasonText : public QObject
{
    Q_OBJECT

private slots:
    void everyReason_data();
    void everyReason();
    void nestedReasons_data();
    void nestedReasons();
    void englishArguments_data();
    void englishArguments();
    void otherLinesStay_data();
    void otherLinesStay();
};

void TestReasonText::everyReason_data()
{
    QTest::addColumn<int>("id");
    // Reason::Count bounds the ids, so a reason added to the enum gets a row without any change to
    // the test.
    for (int id = 0; id < Reason::Count; ++id)
        QTest::addRow("%s", qPrintable(Reason::english(Reason::Id(id)))) << id;
}

void TestReasonText::everyReason()
{
    QFETCH(int, id);
    const auto reason = Reason::Id(id);
    // An empty entry for the id fails the next check.
    const QString russian = interfaceText(reasonTextId(reason));
    QVERIFY2(!russian.isEmpty(), "no Russian text");
    // A run of three or more Latin letters marks text left untranslated; only ty_helper, JSON and
    // WAV may appear in Latin.
    QVERIFY2(!russian.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}")))
                 || russian.contains(QStringLiteral("ty_helper")) || russian.contains(QStringLiteral("JSON"))
                 || russian.contains(QStringLiteral("WAV")),
             qPrintable(russian));
    // Each placeholder once, numbered from 1, the same in both languages.
    const QList<int> english = placeholders(Reason::english(reason));
    for (int i = 0; i < english.size(); ++i)
        QCOMPARE(english.at(i), i + 1);
    QCOMPARE(placeholders(russian), english);

    const QStringList arguments = sampleArguments(reason);
    // Round trip: the built English line must be recognised back to the same id and the same
    // argument list.
    const std::optional<Reason> read = Reason::recognise(Reason(reason, arguments).text());
    QVERIFY(read);
    QCOMPARE(int(read->id()), id);
    QCOMPARE(read->arguments(), arguments);
    // The Russian line must be the entry filled with the same arguments, so the translation keeps
    // every argument in its numbered place.
    QCOMPARE(reasonText(Reason(reason, arguments).text()), Reason::fill(russian, arguments));
}

void TestReasonText::nestedReasons_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("shown");
    // The inner reason is passed as its English text; reasonText recognises it inside the outer
    // line and shows it in Russian after the colon.
    QTest::newRow("photo without permission")
        << Reason(Reason::PhotoShownBlack, {"/home/anna/a.jpg", Reason(Reason::NoPermission).text()}).text()
        << QStringLiteral("Фото «/home/anna/a.jpg» показано чёрным слайдом: нет прав на чтение файла.");
    QTest::newRow("folder not writable")
        << Reason(Reason::OutputRefused, {"/v/out.mp4", Reason(Reason::FolderNotWritable, {"/v"}).text()}).text()
        << QStringLiteral("Видео не создано: файл «/v/out.mp4» нельзя записать: в папку «/v» нельзя записывать.");
    // Four reasons deep; the innermost argument is not a catalogue line and stays in English.
    QTest::newRow("converter's own reason, FFmpeg's text as it is")
        << Reason(Reason::AudioNotAdded,
                  {"/m/a.mp3",
                   Reason(Reason::ToolFailed,
                          {"ty_convert",
                           Reason(Reason::WavRefused,
                                  {"/m/a.mp3", Reason(Reason::NotSound, {"Stream not found"}).text()})
                               .text()})
                       .text()})
               .text()
        << QStringLiteral("«/m/a.mp3» не добавлен: ty_convert не смог его перекодировать: не удалось сделать WAV "
                          "из «/m/a.mp3»: файл не читается как звук: Stream not found");
    QTest::newRow("format and extension")
        << Reason(Reason::OutputRefused, {"/v/out.mp4", Reason(Reason::FormatDisagrees, {"avi", "mp4"}).text()}).text()
        << QStringLiteral("Видео не создано: файл «/v/out.mp4» нельзя записать: формат «avi» не совпадает с "
                          "расширением «mp4».");
    // Hours, minutes and the limit are separate arguments, placed into the text as given.
    QTest::newRow("show too long, in hours and minutes")
        << Reason(Reason::ShowTooLong, {"7", "38", "6"}).text()
        << QStringLiteral("Видео не создано: с повторами проект длится 7 ч 38 мин, дольше 6 ч, допустимых для видео с "
                          "музыкой.");
    // writeProblem gives ENOSPC and EDQUOT the same no-space text, and gives EACCES and EROFS the
    // same no-permission text.
    QTest::newRow("project file on a full disk")
        << Reason(Reason::RequestNotWritten, {"/c/cache", Reason::writeProblem(ENOSPC)}).text()
        << QStringLiteral("Видео не создано: файл проекта нельзя записать в папку «/c/cache»: на диске нет места.");
    QTest::newRow("project file over the quota")
        << Reason(Reason::RequestNotWritten, {"/c/cache", Reason::writeProblem(EDQUOT)}).text()
        << QStringLiteral("Видео не создано: файл проекта нельзя записать в папку «/c/cache»: на диске нет места.");
    QTest::newRow("project file in a read-only folder")
        << Reason(Reason::RequestNotWritten, {"/c/cache", Reason::writeProblem(EACCES)}).text()
        << QStringLiteral("Видео не создано: файл проекта нельзя записать в папку «/c/cache»: нет прав на запись.");
    QTest::newRow("settings folder on a read-only disk")
        << Reason(Reason::FolderNotWritten, {"/c", Reason::writeProblem(EROFS)}).text()
        << QStringLiteral("В папку «/c» ничего нельзя записать: нет прав на запись.");
    // An errno without a text of its own, here EIO, is shown in the system's words from strerror,
    // decoded from the local 8-bit encoding.
    QTest::newRow("other failures in the system's words")
        << Reason(Reason::FolderNotWritten, {"/c", Reason::writeProblem(EIO)}).text()
        << QStringLiteral("В папку «/c» ничего нельзя записать: ") + QString::fromLocal8Bit(std::strerror(EIO));
    QTest::newRow("show too long, in seconds")
        << Reason(Reason::ShowTooLongInSeconds, {"6", "0", "1", "6"}).text()
        << QStringLiteral("Видео не создано: с повторами проект длится 6 ч 0 мин 1 с, дольше 6 ч, допустимых для видео "
                          "с музыкой.");
    // An empty file name fills its placeholder with nothing, leaving the quotes empty.
    QTest::newRow("photo of an empty name")
        << Reason(Reason::PhotoShownBlack, {QString(), Reason(Reason::FileMissing).text()}).text()
        << QStringLiteral("Фото «» показано чёрным слайдом: такого файла нет.");
    QTest::newRow("music of an empty name")
        << Reason(Reason::MusicLeftOut, {QString(), Reason(Reason::FileMissing).text()}).text()
        << QStringLiteral("Музыкальный файл «» пропущен: такого файла нет.");
    // A plain system text passed as an argument is shown once, as it is.
    QTest::newRow("WAV file on a full disk, the system's text once")
        << Reason(Reason::WavNotWritten, {"/c/file_0.wav", "No space left on device"}).text()
        << QStringLiteral("Файл WAV «/c/file_0.wav» нельзя записать: No space left on device");
    QTest::newRow("work folder on a full disk")
        << Reason(Reason::WorkFolder, {"/c/cache", "No space left on device"}).text()
        << QStringLiteral("Видео не создано: не удалось создать рабочую папку в «/c/cache»: No space left on device");
    QTest::newRow("video on a full disk")
        << Reason(Reason::OutputNotWritten, {"/v/out.mp4", "No space left on device"}).text()
        << QStringLiteral("Видео не создано: файл «/v/out.mp4» не удалось записать целиком: No space left on device");
    QTest::newRow("no file beside the video on a full disk")
        << Reason(Reason::NoPartialFile, {"/v/out.mp4", "No space left on device"}).text()
        << QStringLiteral("Видео не создано: рядом с файлом «/v/out.mp4» нельзя создать временный файл: No space left "
                          "on device");
    QTest::newRow("music without a thread to convert it")
        << Reason(Reason::MusicLeftOut,
                  {"/m/a.m4a", Reason(Reason::NoThread, {"Resource temporarily unavailable"}).text()})
               .text()
        << QStringLiteral("Музыкальный файл «/m/a.m4a» пропущен: программе не удалось запустить поток: Resource "
                          "temporarily unavailable");
    // The %2 inside the argument must stay literal: the filled-in text is not searched for
    // placeholders again.
    QTest::newRow("argument holding a placeholder")
        << Reason(Reason::NotWrittenWhole, {"/v/%2.mp4"}).text()
        << QStringLiteral("Видео не создано: файл «/v/%2.mp4» не удалось записать целиком.");
}

void TestReasonText::nestedReasons()
{
    QFETCH(QString, line);
    QFETCH(QString, shown);
    // Compared whole, so a mistranslated inner reason and a lost argument both fail.
    QCOMPARE(reasonText(line), shown);
}

void TestReasonText::englishArguments_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("text");
    // In English the outer reason's file name stands without quotes, while FormatDisagrees puts
    // its values in double quotes.
    QTest::newRow("format and extension")
        << Reason(Reason::OutputRefused, {"/v/out.mp4", Reason(Reason::FormatDisagrees, {"avi", "mp4"}).text()}).text()
        << "No video made: the output /v/out.mp4 cannot be written: the format \"avi\" and its extension \"mp4\" "
           "disagree.";
    QTest::newRow("two deep")
        << Reason(Reason::ToolFailed,
                  {"ty_convert", Reason(Reason::WavRefused, {"/m/A.mp3", Reason(Reason::FileMissing).text()}).text()})
               .text()
        << "ty_convert could not convert it: no WAV made from /m/A.mp3: the file does not exist.";
    QTest::newRow("system text as it is")
        << Reason(Reason::NoThread, {"Resource temporarily unavailable"}).text()
        << "The program could not start a thread: Resource temporarily unavailable";
    // An argument that reads like a sentence, "Done.", is kept as it is, capital letter included.
    QTest::newRow("file name first") << Reason(Reason::AudioNotAdded, {"Song.mp3", "Done."}).text()
                                     << "Song.mp3 is not added: Done.";
    QTest::newRow("empty name") << Reason(Reason::PhotoShownBlack, {QString(), Reason(Reason::FileMissing).text()}).text()
                                << "The photo \"\" is shown as a black slide: the file does not exist.";
    // An empty value leaves its quotes empty in English too.
    QTest::newRow("empty value") << Reason(Reason::FormatDisagrees, {QString(), "mp4"}).text()
                                 << "The format \"\" and its extension \"mp4\" disagree.";
}

// A reason given as another's argument begins in lower case after its colon, and is still
// recognised there; other arguments stay as they are.
void TestReasonText::englishArguments()
{
    QFETCH(QString, line);
    QFETCH(QString, text);
    // Rebuilding from what recognise returns must give back the line exactly, nested reasons
    // included.
    QCOMPARE(line, text);
    const std::optional<Reason> read = Reason::recognise(line);
    QVERIFY(read);
    QCOMPARE(Reason(read->id(), read->arguments()).text(), text);
}

void TestReasonText::otherLinesStay_data()
{
    QTest::addColumn<QString>("line");
    // A bare code, an empty line, a line that stops partway through a template and a whole reason
    // followed by more text are all not recognised, so reasonText returns them unchanged;
    // recognition needs the whole line to match.
    QTest::newRow("code") << QStringLiteral("ERR_GENERATOR");
    QTest::newRow("empty") << QString();
    QTest::newRow("a frame's start only") << QStringLiteral("No video made: the request");
    QTest::newRow("text after a reason") << Reason(Reason::NothingToShow).text() + QStringLiteral(" More.");
}

void TestReasonText::otherLinesStay()
{
    QFETCH(QString, line);
    QCOMPARE(reasonText(line), line);
}

QTEST_MAIN(TestReasonText)
#include "tst_reasontext.moc"
