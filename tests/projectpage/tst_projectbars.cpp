/*
 * Checks how the slides header derives each column's least and whole width from its caption fonts,
 * how it shares an offered width among columns, and that the for-all bar and every slide row line
 * up with it. It also checks how the for-all bar's time, transition and motion selectors follow
 * either the bound project or the settings, and the texts and order of the buttons in the clear
 * and selection columns. initTestCase makes TyStyle the current palette once, and each test gets a
 * fresh BarsFixture from init that cleanup drops. The helpers at the top measure text with
 * QFontMetrics, so the expected widths follow whatever fonts the style gives the captions.
 */
#include "BarsFixture.h"

#include "model/ProjectItem.h"
#include "pages/EffectNames.h"
#include "pages/EffectSelectors.h"
#include "pages/ProjectPageForAllActions.h"
#include "pages/ProjectPageSelectionActions.h"
#include "pages/ProjectPageSlidesHeader.h"
#include "pages/SlideRowWidget.h"
#include "pages/TimeSelector.h"
#include "pages/TyStyle.h"
#include "resources/Resources.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/shell/CSystemTools.h"
#include "uilib/style/CIcon.h"
#include "uilib/style/CStyle.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

// Pixel width of the text laid out on one line in the label's own font; the label's current text
// plays no part.
int advance(const CWidgetText* label, const QString& text)
{
    return QFontMetrics(label->font()).horizontalAdvance(text);
}

// The least width at which the text, wrapped between its words, takes two lines at most.
int twoLines(const CWidgetText* label, const QString& text)
{
    // Words are split on single spaces, so the break points tried below are exactly the spaces in
    // the text.
    const QStringList words = text.split(QLatin1Char(' '));
    // Starting from the unbroken width means a one-word text, which has no break, returns its
    // plain advance.
    int least = advance(label, text);
    // Each break gives a candidate equal to the wider of its two lines, and the narrowest
    // candidate wins; for "a bb ccc" the candidates are max(a, bb ccc) and max(a bb, ccc).
    for (int first = 1; first < words.size(); ++first) {
        const int wider = std::max(advance(label, words.mid(0, first).join(QLatin1Char(' '))),
                                   advance(label, words.mid(first).join(QLatin1Char(' '))));
        least = std::min(least, wider);
    }
    return least;
}

// Largest measure over name(0) up to name(count - 1), and 0 when count is 0; passing advance gives
// one-line widths and twoLines gives two-line widths.
int widestName(const CWidgetText* label, QString (*name)(int), int count, int (*measure)(const CWidgetText*, const QString&))
{
    int widest = 0;
    for (int value = 0; value < count; ++value)
        widest = std::max(widest, measure(label, name(value)));
    return widest;
}

// Every item's duration in the project's order, so a test can compare all slides before and after
// an action.
QList<int> slideTimes(const ProjectFile& project)
{
    QList<int> times;
    for (const ProjectItem* item : project.items())
        times.append(item->time_ms());
    return times;
}

} // namespace

// The header, the bar of actions for all slides and the column of selection actions on a page.
class TestProjectBars : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void headerWidthsFromCaptionFonts();
    void shareWidthGivesRoomInTurn_data();
    void shareWidthGivesRoomInTurn();
    void columnsLineUpAfterTexts();
    void forAllTimeSetsEverySlideAndDefault();
    void forAllFollowsSettingsWithoutProject();
    void settingsChangeKeepsProjectDefaults();
    void clearButtonCountsSlides_data();
    void clearButtonCountsSlides();
    void selectionButtons();

private:
    // Rebuilt in init for every test function, so no test sees the page or project left by
    // another.
    std::unique_ptr<BarsFixture> m_fixture;
};

// Runs once before any fixture exists, so every page built later is laid out under TyStyle; the
// test stops here if that style cannot be made current.
void TestProjectBars::initTestCase()
{
    initSlideshowResources();
    CStyle* style = CSystemTools::instance()->style();
    style->registerPalette(new TyStyle(style));
    QVERIFY(style->setCurrentStyle(QStringLiteral("TyStyle")));
}

void TestProjectBars::init()
{
    m_fixture = std::make_unique<BarsFixture>();
}

void TestProjectBars::cleanup()
{
    m_fixture.reset();
}

void TestProjectBars::headerWidthsFromCaptionFonts()
{
    ProjectPage::SlidesHeader* header = m_fixture->page->slidesHeader();
    // Pinning captions 0 and 3 by their text fixes which caption belongs to which column before
    // widths are derived from them.
    QCOMPARE(header->captionLabel(0)->text(), QStringLiteral("№"));
    QCOMPARE(header->captionLabel(3)->text(), QStringLiteral("Движение"));
    const CWidgetText* number = header->captionLabel(0);
    const CWidgetText* time = header->captionLabel(1);
    const CWidgetText* transition = header->captionLabel(2);
    const CWidgetText* motion = header->captionLabel(3);
    const CWidgetText* text = header->captionLabel(4);
    // Cell margins 0, 16 + 12, 12 + 12, 12 + 12, 12; the number caption has 8 on both sides.
    const int wholes[] = {
        std::max(65 + 16 + advance(number, QStringLiteral("999")),
                 1 + 16 + advance(number, QStringLiteral("Общие настройки:"))),
        28 + std::max(time->sizeHint().width(), advance(time, QStringLiteral("999.9 сек"))),
        24 + std::max(transition->sizeHint().width(), widestName(transition, transitionName, 29, advance)),
        24 + std::max(motion->sizeHint().width(), widestName(motion, motionName, 12, advance)),
        12 + 26 + advance(text, QStringLiteral("Стиль")) + advance(text, QStringLiteral("Очистить список (999)")),
    };
    // The names and the for-all bar's label and clear button take two lines where needed.
    const int leasts[] = {
        std::max(65 + 16 + advance(number, QStringLiteral("999")),
                 1 + 16 + twoLines(number, QStringLiteral("Общие настройки:"))),
        wholes[1],
        24 + std::max(transition->sizeHint().width(), widestName(transition, transitionName, 29, twoLines)),
        24 + std::max(motion->sizeHint().width(), widestName(motion, motionName, 12, twoLines)),
        12 + 26 + advance(text, QStringLiteral("Стиль")) + twoLines(text, QStringLiteral("Очистить список (999)")),
    };
    // Each entry pairs a least width, at which the names and the for-all texts may wrap to two
    // lines, with a whole width, at which every text fits on one line.
    const AbstractRow::ColumnWidths needs = header->columnNeeds();
    QCOMPARE(needs.size(), 5);
    for (int column = 0; column < 5; ++column) {
        // Text layout and font metrics round a fraction of a pixel their own ways.
        QVERIFY2(std::abs(needs[column].first - leasts[column]) <= 1,
                 qPrintable(QStringLiteral("%1: %2 %3").arg(column).arg(needs[column].first).arg(leasts[column])));
        // Only the least widths get the one-pixel tolerance; the whole widths are compared
        // exactly.
        QCOMPARE(needs[column].second, wholes[column]);
    }
    // The header's columns share its width: the first four fixed, the caption column the rest.
    const AbstractRow::ColumnWidths columns = header->columnWidths();
    // Each of the four fixed columns has equal minimum and maximum, so it cannot stretch.
    for (int column = 0; column < 4; ++column)
        QCOMPARE(columns[column].first, columns[column].second);
    // The caption column keeps its least width as minimum and has no upper bound.
    QCOMPARE(columns[4], qMakePair(needs[4].first, QWIDGETSIZE_MAX));
}

void TestProjectBars::shareWidthGivesRoomInTurn_data()
{
    // Columns grown to their whole width, with the room past the least widths: the for-all bar's
    // buttons first, then its label, then the transition names, then the motion names.
    QTest::addColumn<QList<int>>("wholeColumns");
    QTest::addColumn<int>("more");
    QTest::newRow("least") << QList<int>{} << 0;
    QTest::newRow("for-all buttons") << QList<int>{4} << 0;
    QTest::newRow("for-all label") << QList<int>{4, 0} << 0;
    QTest::newRow("transition names") << QList<int>{4, 0, 2} << 0;
    QTest::newRow("motion names") << QList<int>{4, 0, 2, 3} << 0;
    // 100 pixels beyond every whole width can only go to the caption column, so the four fixed
    // columns stay at their whole widths.
    QTest::newRow("wider") << QList<int>{4, 0, 2, 3} << 100;
}

void TestProjectBars::shareWidthGivesRoomInTurn()
{
    QFETCH(QList<int>, wholeColumns);
    QFETCH(int, more);
    const ProjectPage::SlidesHeader* header = m_fixture->page->slidesHeader();
    const AbstractRow::ColumnWidths needs = header->columnNeeds();
    // The offered width sums each column's whole or least need plus the extra; the "for-all
    // buttons" row, for instance, offers columns 0 to 3 at their least widths and column 4 at its
    // whole width.
    int width = more;
    for (int column = 0; column < 5; ++column)
        width += wholeColumns.contains(column) ? needs[column].second : needs[column].first;
    const AbstractRow::ColumnWidths shares = header->shareWidth(width);
    for (int column = 0; column < 4; ++column) {
        const int expected = wholeColumns.contains(column) ? needs[column].second : needs[column].first;
        // Every fixed column gets exactly its whole width if it is listed for the row and its
        // least width otherwise.
        QCOMPARE(shares[column], qMakePair(expected, expected));
    }
    // Whatever width is offered, the caption column's pair is the same as in columnWidths.
    QCOMPARE(shares[4], qMakePair(needs[4].first, QWIDGETSIZE_MAX));
}

void TestProjectBars::columnsLineUpAfterTexts()
{
    // Binding the project creates the slide rows that are compared with the header below.
    m_fixture->bind();
    ProjectPage* page = m_fixture->page.get();
    page->show();
    page->updateTexts();
    QTRY_VERIFY(page->isVisible());
    // Lets layout work that show and updateTexts posted run before any widths are read.
    QCoreApplication::processEvents();

    ProjectPage::SlidesHeader* header = page->slidesHeader();
    QList<AbstractRow*> rows = {page->forAllActions()};
    const QList<SlideRowWidget*> slideRows = page->findChildren<SlideRowWidget*>();
    // One SlideRowWidget exists for each project item.
    QCOMPARE(slideRows.size(), m_fixture->project->itemCount());
    for (SlideRowWidget* row : slideRows)
        rows.append(row);
    for (AbstractRow* row : rows) {
        QCOMPARE(row->columnWidths(), header->columnWidths());
        // Every column but the last, which takes the rest of its row, is exactly as wide.
        for (int column = 0; column < 4; ++column)
            QCOMPARE(row->cell(column)->width(), header->cell(column)->width());
    }
}

// Setting the for-all time writes it to every item and to the project's default, and leaves the
// settings' default alone.
void TestProjectBars::forAllTimeSetsEverySlideAndDefault()
{
    m_fixture->bind();
    ProjectFile* project = m_fixture->project.get();
    TimeSelector* time = m_fixture->page->forAllActions()->timeSelector();
    QCOMPARE(time->msecValue(), project->defaultTime_ms);

    time->setMsecValue(7000);
    // A vector of itemCount copies of 7000, turned into a list so it compares with slideTimes.
    QCOMPARE(slideTimes(*project), QVector<int>(project->itemCount(), 7000).toList());
    QCOMPARE(project->defaultTime_ms, 7000);
    // The settings keep their own default.
    QCOMPARE(m_fixture->settings.settings()->defaultTime_ms(), 3000);
}

// Before a project is bound the selectors mirror each settings change at once; binding later moves
// the time selector to the project's default without touching any slide.
void TestProjectBars::forAllFollowsSettingsWithoutProject()
{
    SettingsProvider* settings = m_fixture->settings.settings();
    ProjectPage::ForAllActions* forAll = m_fixture->page->forAllActions();
    QCOMPARE(forAll->timeSelector()->msecValue(), settings->defaultTime_ms());

    settings->setDefaultTime_ms(7000);
    settings->setDefaultTransition(TransitionType(5));
    settings->setDefaultMotion(MotionType(3));
    QCOMPARE(forAll->timeSelector()->msecValue(), 7000);
    QCOMPARE(int(forAll->transitionSelector()->transition()), 5);
    QCOMPARE(int(forAll->motionSelector()->motion()), 3);
    // Nothing was applied: the project, bound now, keeps its slides.
    const QList<int> times = slideTimes(*m_fixture->project);
    // The slide times are taken before binding so the check shows that none of the settings values
    // reached the slides.
    m_fixture->bind();
    QCOMPARE(slideTimes(*m_fixture->project), times);
    QCOMPARE(forAll->timeSelector()->msecValue(), m_fixture->project->defaultTime_ms);
}

// With a project bound, settings changes leave the selectors on the project's values and change
// neither the slides nor the project's defaults.
void TestProjectBars::settingsChangeKeepsProjectDefaults()
{
    m_fixture->bind();
    ProjectFile* project = m_fixture->project.get();
    // The project's transition is set directly, so the selector can only show 7 by reading it from
    // the project.
    project->defaultTransition = 7;
    const QList<int> times = slideTimes(*project);
    SettingsProvider* settings = m_fixture->settings.settings();
    ProjectPage::ForAllActions* forAll = m_fixture->page->forAllActions();

    settings->setDefaultTransition(TransitionType(5));
    settings->setDefaultTime_ms(10000);
    QCOMPARE(int(forAll->transitionSelector()->transition()), 7);
    QCOMPARE(forAll->timeSelector()->msecValue(), project->defaultTime_ms);
    QCOMPARE(slideTimes(*project), times);
    QCOMPARE(project->defaultTime_ms, 3000);
}

// The count shown is the number of slides minus one: 13 slides show 12, and a lone slide shows no
// count and disables the button.
void TestProjectBars::clearButtonCountsSlides_data()
{
    QTest::addColumn<int>("slides");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("title only") << 1 << QStringLiteral("Очистить список") << false;
    QTest::newRow("one more") << 2 << QStringLiteral("Очистить список (1)") << true;
    QTest::newRow("thirteen") << 13 << QStringLiteral("Очистить список (12)") << true;
}

void TestProjectBars::clearButtonCountsSlides()
{
    QFETCH(int, slides);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    ProjectPage::ForAllActions* forAll = m_fixture->page->forAllActions();
    // The count passed includes the item the row names call the title.
    forAll->updateClearButton(slides);
    QCOMPARE(forAll->clearButton()->text(), text);
    QCOMPARE(forAll->clearButton()->isEnabled(), enabled);
    // Re-reading the texts keeps the count.
    forAll->updateTexts();
    QCOMPARE(forAll->clearButton()->text(), text);
    QCOMPARE(forAll->styleButton()->text(), QStringLiteral("Стиль"));
    QCOMPARE(forAll->label()->text(), QStringLiteral("Общие настройки:"));
}

// Checks each selection button's icon resource, tooltip and checkability, and that the buttons sit
// in the column in the order listed.
void TestProjectBars::selectionButtons()
{
    ProjectPage::SelectionActions* actions = m_fixture->page->selectionActions();
    struct Expected
    {
        CButton* button;
        const char* icon;
        QString toolTip;
        bool checkable;
    };
    const Expected expected[] = {
        {actions->upButton(), ":/up.svg", QString(), false},
        {actions->downButton(), ":/down.svg", QString(), false},
        {actions->duplicateButton(), ":/duplicate.svg", QStringLiteral("Создать копию"), false},
        {actions->rotateButton(), ":/rotate.svg", QStringLiteral("Повернуть"), false},
        {actions->shuffleButton(), ":/shuffle.svg", QStringLiteral("Перемешать слайды"), false},
        {actions->sortByNameButton(), ":/sort.svg", QStringLiteral("Сортировать слайды по имени"), true},
        {actions->sortByDateButton(), ":/sort_by_date.svg", QStringLiteral("Сортировать слайды по дате"), true},
    };
    // Indices must rise strictly down the table; starting at -1 accepts any first index of 0 or
    // more.
    int lastIndex = -1;
    for (const Expected& e : expected) {
        // icon() is checked for null before path() is called on it.
        QVERIFY(e.button->icon());
        QCOMPARE(e.button->icon()->path(), QString::fromLatin1(e.icon));
        QCOMPARE(e.button->toolTip(), e.toolTip);
        QCOMPARE(e.button->isCheckable(), e.checkable);
        const int index = actions->indexOf(e.button);
        // The icon path names the button whose place is out of order.
        QVERIFY2(index > lastIndex, e.icon);
        lastIndex = index;
    }
}

TY_UI_TEST_MAIN(TestProjectBars)
#include "tst_projectbars.moc"
