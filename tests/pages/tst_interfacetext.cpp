/*
 * Pins the interface-text table as read through interfaceText and interfaceTextForCount. It covers
 * chosen entries word for word, entries that must share one text, indices that must give an empty
 * string, characters outside ASCII, rich-text markup, two model defaults taken from the table, and
 * the plural form picked by a count. Each _data function fills rows that the slot of the same name
 * fetches column by column, so a failure names its row.
 */
#include <QtTest>

#include "model/ProjectFile.h"
#include "model/ProjectItemFirst.h"
#include "pages/InterfaceText.h"

class TestInterfaceText : public QObject
{
    Q_OBJECT

private slots:
    void pinned_data();
    void pinned();
    void sharedEntriesAreEqual();
    void unlistedIndexIsEmpty_data();
    void unlistedIndexIsEmpty();
    void lettersOutsideAsciiSurvive();
    void richTextEntriesKeepTheirMarkup();
    void modelDefaultsComeFromTheTable();
    void countTakesItsPluralForm_data();
    void countTakesItsPluralForm();
};

void TestInterfaceText::pinned_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    // Leading blanks, trailing blanks and an embedded line break must come through exactly as
    // written, so each row pins one such shape to its index.
    QTest::newRow("numero with three spaces") << 97 << QStringLiteral("   №");
    QTest::newRow("trailing blank") << 65 << QStringLiteral("Connect to ");
    QTest::newRow("file name prefix") << 136 << QStringLiteral("слайд-шоу_");
    QTest::newRow("line break") << 49
        << QStringLiteral("Обнаружены отсутствующие файлы!\nСледующие элементы были перемещены, "
                          "переименованы или удалены:");
    QTest::newRow("quotes and placeholder") << 55 << QStringLiteral("Файл «%1» не найден");
    QTest::newRow("first") << 13 << QStringLiteral("ОК");
    QTest::newRow("last") << 243 << QStringLiteral("Громкость");
    QTest::newRow("first motion") << 30 << QStringLiteral("Нет");
    QTest::newRow("unknown transition") << 173 << QStringLiteral("Неизвестно");
}

void TestInterfaceText::pinned()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QCOMPARE(interfaceText(index), text);
}

void TestInterfaceText::sharedEntriesAreEqual()
{
    // Several indices carry the same word; checking each against one literal catches an entry
    // edited at one index but not at the others.
    for (int index : {15, 20, 23, 27, 89, 141, 176, 234})
        QCOMPARE(interfaceText(index), QStringLiteral("ОТМЕНА"));
    // These pairs are compared with each other rather than with a literal, so they must stay equal
    // whatever their wording becomes.
    QCOMPARE(interfaceText(13), interfaceText(50));
    QCOMPARE(interfaceText(142), interfaceText(74));
}

void TestInterfaceText::unlistedIndexIsEmpty_data()
{
    QTest::addColumn<int>("index");
    for (int index : {0, 12, 66, 69, 75, 195, 198, 200, 203, 237, 238})
        QTest::addRow("%d", index) << index;
    // Just outside the table on both sides, -1 and kInterfaceTextCount must also give an empty
    // string, like the unlisted indices inside it.
    QTest::newRow("before the table") << -1;
    QTest::newRow("after the table") << kInterfaceTextCount;
}

void TestInterfaceText::unlistedIndexIsEmpty()
{
    QFETCH(int, index);
    QVERIFY(interfaceText(index).isEmpty());
}

// Compared by code point, so the check does not depend on how this file is read.
static QString codePoints(std::initializer_list<char16_t> units)
{
    // Each element becomes one QChar, so only characters that fit in a single UTF-16 unit can be
    // written this way.
    QString text;
    for (char16_t unit : units)
        text += QChar(unit);
    return text;
}

void TestInterfaceText::lettersOutsideAsciiSurvive()
{
    const QString mine = interfaceText(143);
    QCOMPARE(mine.left(3), codePoints({0x041C, 0x043E, 0x0451}));
    QVERIFY(interfaceText(170).contains(codePoints({0x0447, 0x0451, 0x0440})));
    // Exactly one U+2014 in entry 83: both a lost dash and a doubled dash fail.
    QCOMPARE(interfaceText(83).count(QChar(0x2014)), 1);
    // The same entry as the pinned row, spelled by code point so that a wrongly decoded source
    // cannot make both sides wrong together.
    QCOMPARE(interfaceText(97), codePoints({u' ', u' ', u' ', 0x2116}));
    QVERIFY(interfaceText(55).contains(QChar(0x00AB)) && interfaceText(55).contains(QChar(0x00BB)));
}

void TestInterfaceText::richTextEntriesKeepTheirMarkup()
{
    for (int index : {83, 93, 94, 95, 110}) {
        const QString text = interfaceText(index);
        QVERIFY2(text.startsWith(QStringLiteral("<p style=\"white-space: pre\">")), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("</p>")), qPrintable(text));
    }
    QCOMPARE(interfaceText(221), QStringLiteral("Фон<br>стартового<br>слайда:"));
}

void TestInterfaceText::modelDefaultsComeFromTheTable()
{
    QCOMPARE(ProjectSettings().name, interfaceText(142));
    // Both defaults must be table entries: 142 is also tied to 74 by sharedEntriesAreEqual, and
    // 143 is the entry whose first letters are checked by code point.
    QCOMPARE(ProjectItemFirst(3000).text().text, interfaceText(143));
}

void TestInterfaceText::countTakesItsPluralForm_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    const QString one = QStringLiteral("и ещё %1 файл");
    const QString few = QStringLiteral("и ещё %1 файла");
    const QString many = QStringLiteral("и ещё %1 файлов");
    // Counts ending in 1, except 11, take the first form; counts ending in 2 to 4, except 12 to
    // 14, take the second; all others take the third. So 11 to 14 and 111, 112 and 114 are listed
    // because they break the last-digit rule.
    const QList<QPair<QList<int>, QString>> forms{{{1, 21, 101, 1001}, one},
                                                  {{2, 3, 4, 22, 34, 102}, few},
                                                  {{5, 10, 11, 12, 13, 14, 15, 20, 100, 111, 112, 114}, many}};
    for (const auto& form : forms) {
        for (const int count : form.first)
            QTest::addRow("%d", count) << count << form.second.arg(count);
    }
}

void TestInterfaceText::countTakesItsPluralForm()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(interfaceTextForCount(TextId::ReadyMoreFilesForms, count), text);
}

QTEST_GUILESS_MAIN(TestInterfaceText)
#include "tst_interfacetext.moc"
