/*
 * Checks the numeric limits a render may be asked for, through ShowLimits. The helpers build a
 * request object from a fixed base of two colour slides at 10 fps, with each row's changes
 * replacing top-level keys. The expected refusals are format strings that each row fills in.
 * documentNumbers passes the built object alone, and valuesAsWritten also passes the raw request
 * text so the message can quote a number exactly as written. showLength first turns the object
 * into a ProjectFile and then asks for the problem of the whole show.
 */
#include <QtTest>

#include "helper/ShowLimits.h"
#include "model/ProjectFile.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <climits>

#include <memory>

namespace {

// Builds one colour slide whose length sits under the given key, so rows can use "time_ms" or the
// older "time" and give it any JSON value, strings and null included.
QJsonObject colourSlide(const QString& key, const QJsonValue& time, int transition = 0)
{
    return {{"type", "colored"}, {"bg_index", 3}, {key, time}, {"transition", transition}};
}

// A request of two colour slides of 1 s, with the changes.
QJsonObject document(const QJsonObject& changes)
{
    // The base itself raises no problem, as the first row, with no changes and an empty expected
    // text, shows.
    QJsonObject document{{"resolution", "160x120"}, {"fps", 10}, {"transition_time_ms", 500},
                         {"images", QJsonArray{colourSlide("time_ms", 1000), colourSlide("time_ms", 1000)}}};
    // Each change replaces a whole top-level key: a row that sets "images" replaces both slides
    // rather than merging into them.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        document[it.key()] = it.value();
    return document;
}

// Leaves the first slide at 1 s so any refusal is about slide 2, and the messages count slides
// from 1.
QJsonObject secondSlide(const QString& key, const QJsonValue& time)
{
    return {{"images", QJsonArray{colourSlide("time_ms", 1000), colourSlide(key, time)}}};
}

// Sets "audio" to one music file, replacing any audio the changes had; this is what brings the
// six-hour limit into play in showLength.
QJsonObject withMusic(QJsonObject changes)
{
    changes["audio"] = QJsonObject{{"files", QJsonArray{QJsonObject{{"file_name", "/m/a.mp3"}}}}};
    return changes;
}

// Slides of the length, without transitions, repeated.
QJsonObject show(int slides, int slideMs, int repeats)
{
    // Each slide's transition is 0, and the 6 h rows expect no refusal, so only slide time counts:
    // show(72, 300000, 1) is 72 × 300 s = 21600 s, exactly 6 h.
    QJsonArray images;
    for (int i = 0; i < slides; ++i)
        images << colourSlide("time_ms", slideMs);
    return {{"images", images}, {"project_loop", repeats}};
}

// %1 is the slide number counted from 1, then the value as the request gives it; the texts carry
// the limits of 300 s a slide and 1 to 120 frames a second.
const QString kTooLongSlide = "No video made: slide %1 is shown for %2 s, longer than the 300 s a slide may last.";
const QString kSlideOutside = "No video made: slide %1 has the value %2 of \"%3\", not a whole number from 0 to %4.";
const QString kTooLongTransitions =
    "No video made: the transitions take %1 s, longer than the 300 s a transition may last.";
const QString kTransitionsOutside =
    "No video made: the value %1 of \"transition_time_ms\" is not a whole number from 0 to 300000.";
const QString kFpsOutside = "No video made: the frame rate %1 is not between 1 and 120.";
// Music offset and fade accept any 32-bit signed int, negative ones included.
const QString kMusicOutside =
    "No video made: the value %1 of \"%2\" is not a whole number from -2147483648 to 2147483647.";

} // namespace

// The limits of a show: what a request's numbers and a project may ask of a render, and how
// a refusal names the value.
class TestShowLimits : public QObject
{
    Q_OBJECT

private slots:
    void documentNumbers_data();
    void documentNumbers();
    void valuesAsWritten_data();
    void valuesAsWritten();
    void showLength_data();
    void showLength();
};

void TestShowLimits::documentNumbers_data()
{
    QTest::addColumn<QJsonObject>("changes");
    QTest::addColumn<QString>("problem");
    // An empty expected text means the request passes.
    QTest::newRow("as the program writes it") << QJsonObject() << QString();
    QTest::newRow("slide of 0 ms") << secondSlide("time_ms", 0) << QString();
    QTest::newRow("slide of 300 s") << secondSlide("time_ms", 300000) << QString();
    QTest::newRow("slide of 300.001 s") << secondSlide("time_ms", 300001) << kTooLongSlide.arg(2).arg("300.001");
    // A slide's milliseconds are reported as seconds: 2147483648 ms ÷ 1000 gives "2147483.648",
    // and 1e300 ms gives "1e+297".
    QTest::newRow("slide past 32 bits")
        << secondSlide("time_ms", 2147483648.0) << kTooLongSlide.arg(2).arg("2147483.648");
    QTest::newRow("slide of 1e10 ms") << secondSlide("time_ms", 1e10) << kTooLongSlide.arg(2).arg("10000000");
    QTest::newRow("slide of 1e300 ms") << secondSlide("time_ms", 1e300) << kTooLongSlide.arg(2).arg("1e+297");
    // A value that is not a whole number in range gets the other message, which quotes a string
    // with its quotes and writes null as null.
    QTest::newRow("slide below 0") << secondSlide("time_ms", -5) << kSlideOutside.arg(2).arg("-5", "time_ms", "300000");
    QTest::newRow("slide with a fraction")
        << secondSlide("time_ms", 2.5) << kSlideOutside.arg(2).arg("2.5", "time_ms", "300000");
    QTest::newRow("slide time a string")
        << secondSlide("time_ms", "3000") << kSlideOutside.arg(2).arg("\"3000\"", "time_ms", "300000");
    QTest::newRow("slide time null")
        << secondSlide("time_ms", QJsonValue()) << kSlideOutside.arg(2).arg("null", "time_ms", "300000");
    // The older "time" key counts seconds, so its limit is 300 and its value is shown without
    // division.
    QTest::newRow("older seconds") << secondSlide("time", 300) << QString();
    QTest::newRow("older seconds past 300") << secondSlide("time", 301) << kTooLongSlide.arg(2).arg("301");
    QTest::newRow("older seconds past 32 bits")
        << secondSlide("time", 2147483648.0) << kTooLongSlide.arg(2).arg("2147483648");
    QTest::newRow("older seconds with a fraction")
        << secondSlide("time", 2.5) << kSlideOutside.arg(2).arg("2.5", "time", "300");
    QTest::newRow("older seconds below 0") << secondSlide("time", -5) << kSlideOutside.arg(2).arg("-5", "time", "300");
    QJsonObject both = colourSlide("time_ms", 1000);
    both["time"] = 2.5;
    // With both keys on one slide the row expects no problem, so the fraction in "time" is not
    // refused beside "time_ms".
    QTest::newRow("older seconds beside milliseconds") << QJsonObject{{"images", QJsonArray{both}}} << QString();
    QTest::newRow("transitions of 0 ms, read as 3 s") << QJsonObject{{"transition_time_ms", 0}} << QString();
    QTest::newRow("transitions past 32 bits")
        << QJsonObject{{"transition_time_ms", 2147483648.0}} << kTooLongTransitions.arg("2147483.648");
    QTest::newRow("transitions of 1e10 ms")
        << QJsonObject{{"transition_time_ms", 1e10}} << kTooLongTransitions.arg("10000000");
    QTest::newRow("transitions a string")
        << QJsonObject{{"transition_time_ms", "400000"}} << kTransitionsOutside.arg("\"400000\"");
    QTest::newRow("transitions below 0") << QJsonObject{{"transition_time_ms", -1}} << kTransitionsOutside.arg("-1");
    QTest::newRow("transitions with a fraction")
        << QJsonObject{{"transition_time_ms", 0.5}} << kTransitionsOutside.arg("0.5");
    QTest::newRow("fps missing, read as 15") << QJsonObject{{"images", QJsonArray()}} << QString();
    QTest::newRow("fps a string") << QJsonObject{{"fps", "25"}} << kFpsOutside.arg("\"25\"");
    QTest::newRow("fps null") << QJsonObject{{"fps", QJsonValue()}} << kFpsOutside.arg("null");
    QTest::newRow("fps past 32 bits") << QJsonObject{{"fps", 1e10}} << kFpsOutside.arg("10000000000");
    QTest::newRow("fps 0") << QJsonObject{{"fps", 0}} << kFpsOutside.arg("0");
    QTest::newRow("repeats a string")
        << QJsonObject{{"project_loop", "2"}}
        << "No video made: the show cannot be repeated \"2\" times, only a whole number of times from 1 to 99.";
    // The music's offset and fade are whole seconds, below 0 too; the project reads others as 0.
    const auto music = [](const QJsonObject& audio) { return QJsonObject{{"audio", audio}}; };
    QTest::newRow("music offset -7") << music({{"offset", -7}}) << QString();
    QTest::newRow("music offset 3.0") << music({{"offset", 3.0}}) << QString();
    QTest::newRow("music offset highest int") << music({{"offset", INT_MAX}, {"fade", INT_MAX}}) << QString();
    QTest::newRow("music offset lowest int") << music({{"offset", INT_MIN}, {"fade", INT_MIN}}) << QString();
    QTest::newRow("music offset with a fraction") << music({{"offset", 2.5}}) << kMusicOutside.arg("2.5", "offset");
    QTest::newRow("music offset below 32 bits")
        << music({{"offset", -2147483649.0}}) << kMusicOutside.arg("-2147483649", "offset");
    QTest::newRow("music offset a string") << music({{"offset", "5"}}) << kMusicOutside.arg("\"5\"", "offset");
    QTest::newRow("music offset null") << music({{"offset", QJsonValue()}}) << kMusicOutside.arg("null", "offset");
    QTest::newRow("music fade with a fraction") << music({{"fade", 0.5}}) << kMusicOutside.arg("0.5", "fade");
}

// A number the project would read as 0 (a string, null, a fraction, past 32 bits) or that is
// out of range is named as the request writes it.
void TestShowLimits::documentNumbers()
{
    QFETCH(QJsonObject, changes);
    QFETCH(QString, problem);
    // The object holds only parsed values, so a number comes back in the parser's form, e.g. fps
    // 1e10 as "10000000000".
    QCOMPARE(ShowLimits::documentProblem(document(changes)), problem);
}

void TestShowLimits::valuesAsWritten_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("problem");
    // The first slide writes 1e3 for 1000 ms, and the row whose last fps is 25 expects no problem,
    // so that exponent form passes as a whole number.
    const QByteArray slides = R"("images": [{"type": "colored", "time_ms": 1e3}, {"type": "colored", "time_ms": 1000}])";
    const auto request = [&slides](const QByteArray& values) {
        return "{\"resolution\": \"160x120\", " + slides + ", " + values + "}";
    };
    // Each expected text quotes the literal from the raw text, 1e10 rather than the 10000000000 of
    // documentNumbers.
    QTest::newRow("fps 1e10") << request(R"("fps": 1e10)") << kFpsOutside.arg("1e10");
    QTest::newRow("fps 1E+10, spaced") << request("\"fps\" :\n\t1E+10 \n") << kFpsOutside.arg("1E+10");
    // With a key written twice, the value checked and quoted is the last one, as in the parsed
    // object; a string value "fps" under another key is not taken for the key.
    QTest::newRow("fps written twice, the last taken")
        << request(R"("fps": 25, "name": "fps", "fps": 125.0)") << kFpsOutside.arg("125.0");
    QTest::newRow("fps written twice, the last fine") << request(R"("fps": 1e10, "fps": 25)") << QString();
    // The escaped key names fps, and -0.0e1 is zero, below the range 1 to 120.
    QTest::newRow("fps key escaped") << request(R"("f\u0070s": -0.0e1)") << kFpsOutside.arg("-0.0e1");
    // Quotes, brackets and backslashes inside a string must not throw off the search for the key.
    QTest::newRow("after strings of brackets")
        << request(R"("name": "a \"}]{[, \\", "fps": 1e10)") << kFpsOutside.arg("1e10");
    QTest::newRow("repeats 2.50")
        << request(R"("project_loop": 2.50)")
        << "No video made: the show cannot be repeated 2.50 times, only a whole number of times from 1 to 99.";
    QTest::newRow("the second slide's time")
        << QByteArray("{\"resolution\": \"160x120\", \"images\": [{\"type\": \"colored\", \"time_ms\": 1e3}, "
           "{\"type\": \"colored\", \"time_ms\": 2.50}]}")
        << kSlideOutside.arg(2).arg("2.50", "time_ms", "300000");
    // The first images array, whose 0.5e1 would pass, is ignored; the second one's 25e-1 under
    // "time" is refused as a fraction of seconds.
    QTest::newRow("slides written twice, the last taken")
        << QByteArray("{\"resolution\": \"160x120\", \"images\": [{\"type\": \"colored\", \"time_ms\": 0.5e1}], "
           "\"images\": [{\"type\": \"colored\", \"time_ms\": 1000}, {\"type\": \"colored\", \"time\": 25e-1}]}")
        << kSlideOutside.arg(2).arg("25e-1", "time", "300");
    QTest::newRow("transitions -1e0") << request(R"("transition_time_ms": -1e0)") << kTransitionsOutside.arg("-1e0");
    QTest::newRow("music offset 2.50")
        << request(R"("audio": {"fade": 1, "offset": 2.50, "files": []})") << kMusicOutside.arg("2.50", "offset");
    // Only the offset inside "audio" is checked; the top-level "offset" of 1 plays no part.
    QTest::newRow("music offset 1e10")
        << request(R"("offset": 1, "audio": {"offset": 1e10})") << kMusicOutside.arg("1e10", "offset");
}

// A bad value is named as the request writes it, not as the parser would write it again.
void TestShowLimits::valuesAsWritten()
{
    QFETCH(QByteArray, request);
    QFETCH(QString, problem);
    // The raw text must parse, so every row tests how a value is named, never a parse failure.
    QJsonParseError error;
    const QJsonObject document = QJsonDocument::fromJson(request, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // The raw bytes go along with the parsed object, so the message can take each value's written
    // form from them.
    QCOMPARE(ShowLimits::documentProblem(document, JsonText(request)), problem);
}

void TestShowLimits::showLength_data()
{
    QTest::addColumn<QJsonObject>("changes");
    QTest::addColumn<QString>("problem");
    const QString tooLong =
        "No video made: the show lasts %1 h %2 min with its repeats, longer than the 6 h a video with music may last.";
    // 25 slides of 10 s with transitions of 1.12 s, repeated 99 times: 27522 s.
    QJsonArray slides;
    for (int i = 0; i < 25; ++i)
        slides << colourSlide("time_ms", 10000, 25);
    // Per pass 25 × (10 + 1.12) s = 278 s; × 99 = 27522 s, which is 7 h 38 min 42 s, written as 7
    // h 38 min without the seconds.
    const QJsonObject longest{{"images", slides}, {"transition_time_ms", 1120}, {"project_loop", 99}};
    QTest::newRow("7 h 38 min without music") << longest << QString();
    QTest::newRow("7 h 38 min with music") << withMusic(longest) << tooLong.arg(7).arg(38);
    QTest::newRow("6 h with music") << withMusic(show(72, 300000, 1)) << QString();
    // Past the limit by less than a minute, said in seconds rounded up.
    const QString tooLongInSeconds = "No video made: the show lasts %1 h %2 min %3 s with its repeats, longer than "
                                     "the 6 h a video with music may last.";
    // Adds one slide of the given length after exactly 6 h of slides, so the show runs past the
    // limit by just that much.
    const auto past = [](int ms) {
        QJsonObject longer = show(72, 300000, 1);
        QJsonArray slides = longer["images"].toArray();
        slides << colourSlide("time_ms", ms);
        longer["images"] = slides;
        return withMusic(longer);
    };
    // An overrun under a minute is rounded up to whole seconds: 1 ms and 72 ms both read 6 h 0 min
    // 1 s.
    QTest::newRow("6 h and 1 ms with music") << past(1) << tooLongInSeconds.arg(6).arg(0).arg(1);
    QTest::newRow("6 h and 72 ms with music") << past(72) << tooLongInSeconds.arg(6).arg(0).arg(1);
    // 59.001 s rounds up to 60 s, which is written as 1 min 0 s but still in the seconds form,
    // since the overrun itself is under a minute.
    QTest::newRow("6 h and 59.001 s with music") << past(59001) << tooLongInSeconds.arg(6).arg(1).arg(0);
    // An overrun of a full minute uses the short form without seconds.
    QTest::newRow("6 h 1 min with music") << past(60000) << tooLong.arg(6).arg(1);
    QTest::newRow("6 h by repeats with music") << withMusic(show(2, 300000, 36)) << QString();
    // Repeats count too: 2 × 300 s × 37 = 22200 s = 6 h 10 min, while 36 repeats make exactly 6 h.
    QTest::newRow("past 6 h by repeats with music") << withMusic(show(2, 300000, 37)) << tooLong.arg(6).arg(10);
    QTest::newRow("273 h without music") << show(100, 99000, 99) << QString();
}

// Only a show with music is bound by the sound track's length.
void TestShowLimits::showLength()
{
    QFETCH(QJsonObject, changes);
    QFETCH(QString, problem);
    // The unique_ptr owns what fromJson returns, and the null check below must pass before
    // ShowLimits::problem dereferences it.
    const std::unique_ptr<ProjectFile> project(ProjectFile::fromJson(document(changes)));
    QVERIFY(project);
    QCOMPARE(ShowLimits::problem(*project), problem);
}

QTEST_MAIN(TestShowLimits)
#include "tst_showlimits.moc"
