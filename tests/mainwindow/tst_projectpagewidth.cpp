#include "support/MainWindowFixture.h"

#include "model/ProjectFile.h"
#include "pages/AudioBox.h"
#include "pages/EffectNames.h"
#include "pages/ProjectPage.h"
#include "pages/ProjectPageForAllActions.h"
#include "pages/ProjectPageSelectionActions.h"
#include "pages/ProjectPageSlidesHeader.h"
#include "pages/ProjectPageSlidesView.h"
#include "pages/ProjectPageVideoSettingsBox.h"
#include "pages/EffectSelectors.h"
#include "pages/SettingsBox.h"
#include "pages/SlideRowWidget.h"
#include "pages/TextPage.h"
#include "pages/VideoPlayerWidget.h"
#include "uilib/controls/CWidgetText.h"

#include <QHelpEvent>
#include <QLayout>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include <algorithm>

// How wide the main window must be with a project of photos and music on its page: the slide
// list's columns share the list's width by what their texts need, the effect names and the
// for-all bar's texts taking two lines where needed, and the right column gives way to the
// preview's width, so that the window fits a 1280 x 720 screen; past its stretch share the right
// column keeps the width at which the video settings show whole.
class TestProjectPageWidth : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void minimumFitsSmallScreen();
    void captionPageFitsSmallScreen_data();
    void captionPageFitsSmallScreen();
    void captionsShowAtMinimum();
    void prefersWholeColumns();
    void namesShowWhole_data();
    void namesShowWhole();
    void settingsAndMusicShowWhole_data();
    void settingsAndMusicShowWhole();
    void settingsPageShowsWhole_data();
    void settingsPageShowsWhole();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ProjectFile> m_project;
    std::unique_ptr<WindowFixture> m_fixture;
};

namespace {

int horizontal(const QMargins& margins)
{
    return margins.left() + margins.right();
}

// The window as large as the screen (a 1280x720 screen of 100 dpi, as Xvfb has it, holds
// 1228x691 pixels of the program's interface, which it scales by 100/96); an empty size: the
// window's minimum.
void resizeWindow(MainWindow* window, QSize size)
{
    if (size.isEmpty())
        size = window->minimumSize();
    window->resize(size);
    QTRY_COMPARE(window->size(), size);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// The labels under the widget that do not show whole where they show, within their parents.
QString cutLabels(QWidget* widget)
{
    QStringList cut;
    for (CWidgetText* label : widget->findChildren<CWidgetText*>()) {
        const int whole = QFontMetrics(label->font()).horizontalAdvance(label->text()) + horizontal(label->contentsMargins());
        const int shown = label->visibleRegion().boundingRect().width();
        if (shown < whole)
            cut.append(QStringLiteral("%1: %2 < %3").arg(label->text()).arg(shown).arg(whole));
    }
    return cut.join(QStringLiteral("; "));
}

void addScreens()
{
    QTest::newRow("1280x720 at 100 dpi") << QSize(1228, 691);
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

} // namespace

void TestProjectPageWidth::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_project = photoAndMusicProject(m_dir->path());
    m_fixture = std::make_unique<WindowFixture>();
    showOnProjectPage(m_fixture->window(), m_project.get());
}

void TestProjectPageWidth::cleanup()
{
    m_fixture.reset();
    m_project.reset();
    m_dir.reset();
}

void TestProjectPageWidth::minimumFitsSmallScreen()
{
    MainWindow* window = m_fixture->window();
    ProjectPage* page = window->projectPage();
    int columns = 0;
    for (const auto& need : page->slidesHeader()->columnNeeds())
        columns += need.first;
    const int right = std::max({page->previewPanel()->minimumWidth(), page->videoSettingsBox()->minimumSizeHint().width(),
                                page->audioBox()->minimumSizeHint().width()});
    const QMargins margins = page->layout()->contentsMargins();
    const int expected = horizontal(margins) + columns + page->selectionActions()->minimumSize().width() + right;
    QCOMPARE(page->minimumSizeHint().width(), expected);
    // The preview keeps the width of its frames; the settings and the music give way to it.
    QCOMPARE(right, page->previewPanel()->minimumWidth());
    // Within the least size by which the program lowers a screen's scale where the window would not
    // fit: a 1280x720 screen of 100 dpi, as Xvfb has it, holds 1228x691 pixels at its own 100/96.
    const QSize minimum = window->minimumSizeHint();
    QVERIFY2(minimum.width() <= MainWindow::kLeastSize.width() && minimum.height() <= MainWindow::kLeastSize.height(),
             qPrintable(QStringLiteral("%1x%2").arg(minimum.width()).arg(minimum.height())));
}

void TestProjectPageWidth::captionPageFitsSmallScreen_data()
{
    QTest::addColumn<int>("slide");
    QTest::newRow("title slide, with its background") << 0;
    QTest::newRow("photo") << 1;
}

void TestProjectPageWidth::captionPageFitsSmallScreen()
{
    QFETCH(int, slide);
    // The window as large as a 1280x720 screen of 100 dpi (see above) holds the caption page whole.
    MainWindow* window = m_fixture->window();
    window->resize(1228, 691);
    QCOMPARE(window->size(), QSize(1228, 691));
    ProjectPage* page = window->projectPage();
    page->editCaption(m_project->items().at(slide));
    TextPage* caption = page->captionPage();
    QTRY_VERIFY(caption->isVisible());
    QVERIFY2(caption->height() >= caption->minimumSizeHint().height(),
             qPrintable(QStringLiteral("%1 < %2").arg(caption->height()).arg(caption->minimumSizeHint().height())));
}

void TestProjectPageWidth::captionsShowAtMinimum()
{
    MainWindow* window = m_fixture->window();
    resizeWindow(window, QSize());
    ProjectPage::SlidesHeader* header = window->projectPage()->slidesHeader();
    for (int column = 0; column < AbstractRow::ColumnCount; ++column) {
        CWidgetText* label = header->captionLabel(column);
        QVERIFY2(label->width() >= QFontMetrics(label->font()).horizontalAdvance(label->text()),
                 qPrintable(label->text()));
    }
}

void TestProjectPageWidth::prefersWholeColumns()
{
    // Laid out at its preferred width, the page shows every effect name on one line.
    MainWindow* window = m_fixture->window();
    resizeWindow(window, QSize(window->sizeHint().width(), window->minimumHeight()));
    ProjectPage::SlidesHeader* header = window->projectPage()->slidesHeader();
    const AbstractRow::ColumnWidths needs = header->columnNeeds();
    for (int column = 0; column < AbstractRow::ColumnCount; ++column)
        QVERIFY2(header->cell(column)->width() >= needs.at(column).second, qPrintable(QString::number(column)));
}

void TestProjectPageWidth::namesShowWhole_data()
{
    QTest::addColumn<QSize>("screen");
    addScreens();
    QTest::newRow("window minimum") << QSize();
}

// In every row each effect name shows whole, wrapped between its words onto two lines where
// needed, and the header, the for-all bar and the rows keep their cells lined up.
void TestProjectPageWidth::namesShowWhole()
{
    QFETCH(QSize, screen);
    MainWindow* window = m_fixture->window();
    resizeWindow(window, screen);
    ProjectPage* page = window->projectPage();
    ProjectPage::SlidesView* view = page->slidesView();
    auto* row = qobject_cast<SlideRowWidget*>(view->indexWidget(view->model()->index(1, 0)));
    QVERIFY(row);
    const QList<AbstractRow*> rows = {page->slidesHeader(), page->forAllActions(), row};
    for (int column = 0; column < AbstractRow::ColumnCount - 1; ++column) {
        for (AbstractRow* other : rows) {
            QCOMPARE(other->cell(column)->x(), row->cell(column)->x());
            QCOMPARE(other->cell(column)->width(), row->cell(column)->width());
        }
    }
    TransitionSelector* transitions = row->transitionSelector();
    MotionSelector* motions = row->motionSelector();
    for (CComboBase* selector : QList<CComboBase*>{transitions, motions}) {
        const bool motion = selector == motions;
        for (int id : motion ? motions->ids() : transitions->ids()) {
            if (motion)
                motions->setMotionSilently(MotionType(id));
            else
                transitions->setTransitionSilently(TransitionType(id));
            const QString name = motion ? motionName(id) : transitionName(id);
            QCOMPARE(selector->text(), name);
            // The cell gives the selector the height of its new name now, not on the next pass.
            selector->parentWidget()->layout()->activate();
            selector->grab();
            const int width = selector->textRect().width();
            const QStringList lines = wrappedLines(QFontMetricsF(selector->textFont()), name, width);
            const QString shown = QStringLiteral("%1 in %2 px").arg(name).arg(width);
            QVERIFY2(lines.size() <= 2, qPrintable(shown));
            for (const QString& line : lines)
                QVERIFY2(QFontMetrics(selector->textFont()).horizontalAdvance(line) <= width, qPrintable(shown));
            QVERIFY2(!selector->isTextElided(), qPrintable(shown));
        }
    }
}

void TestProjectPageWidth::settingsAndMusicShowWhole_data()
{
    QTest::addColumn<QSize>("screen");
    addScreens();
    // 1366x768 at 100 dpi holds 1311x737 pixels at 100/96; 1600x900 at 120 dpi and 1920x1080 at
    // 144 dpi hold 1280x720 at 1.25 and 1.5.
    QTest::newRow("1366x768 at 100 dpi") << QSize(1311, 737);
    QTest::newRow("window minimum") << QSize();
}

// The video settings' and the music's captions show whole, on two lines where needed.
void TestProjectPageWidth::settingsAndMusicShowWhole()
{
    QFETCH(QSize, screen);
    MainWindow* window = m_fixture->window();
    resizeWindow(window, screen);
    ProjectPage* page = window->projectPage();
    QVERIFY(page->audioBox()->footer()->isVisible());
    for (QWidget* part : {static_cast<QWidget*>(page->videoSettingsBox()), static_cast<QWidget*>(page->audioBox()->footer())}) {
        // Once the layouts the new size sets off have run.
        QString cut;
        QTRY_VERIFY2((cut = textsNotWhole(part)).isEmpty(), qPrintable(cut));
    }
}

void TestProjectPageWidth::settingsPageShowsWhole_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("chosenOpen");
    QTest::newRow("1366x768, chosen before") << QSize(1366, 768) << false;
    QTest::newRow("1366x768, chosen on the page") << QSize(1366, 768) << true;
    QTest::newRow("1920x1080, chosen on the page") << QSize(1920, 1080) << true;
}

// With the transition and the motion of the widest names as defaults, every text of the settings
// page shows whole.
void TestProjectPageWidth::settingsPageShowsWhole()
{
    QFETCH(QSize, screen);
    QFETCH(bool, chosenOpen);
    MainWindow* window = m_fixture->window();
    resizeWindow(window, screen);
    SettingsBox* settings = window->settingsBox();
    auto* transitions = settings->findChild<TransitionSelector*>();
    auto* motions = settings->findChild<MotionSelector*>();
    const QFontMetrics metrics(transitions->textFont());
    const auto widest = [&metrics](const QStringList& names) {
        return int(std::max_element(names.begin(), names.end(), [&metrics](const QString& a, const QString& b) {
                       return metrics.horizontalAdvance(a) < metrics.horizontalAdvance(b);
                   }) - names.begin());
    };
    const TransitionType transition = transitions->transition();
    const MotionType motion = motions->motion();
    const auto restore = qScopeGuard([&] {
        transitions->setTransition(transition);
        motions->setMotion(motion);
    });
    const auto choose = [&] {
        transitions->setTransition(TransitionType(widest(transitionNames())));
        motions->setMotion(MotionType(widest(motionNames())));
    };
    if (!chosenOpen)
        choose();
    window->showSettings();
    QTRY_VERIFY(settings->isVisible());
    if (chosenOpen)
        choose();
    // Painted, the selectors know whether their texts are elided.
    QTRY_VERIFY((settings->grab(), !transitions->isTextElided() && !motions->isTextElided()));
    const QString cut = cutLabels(settings);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
    QVERIFY(settings->geometry().right() <= window->rect().right());
}

TY_MAINWINDOW_TEST_MAIN(TestProjectPageWidth)
#include "tst_projectpagewidth.moc"
