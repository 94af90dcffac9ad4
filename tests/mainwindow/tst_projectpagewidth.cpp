#include "support/MainWindowFixture.h"

#include "model/ProjectFile.h"
#include "pages/AudioBox.h"
#include "pages/EffectNames.h"
#include "pages/ProjectPage.h"
#include "pages/ProjectPageSelectionActions.h"
#include "pages/ProjectPageSlidesHeader.h"
#include "pages/ProjectPageSlidesView.h"
#include "pages/ProjectPageVideoSettingsBox.h"
#include "pages/EffectSelectors.h"
#include "pages/SlideRowWidget.h"
#include "pages/TextPage.h"
#include "pages/VideoPlayerWidget.h"
#include "uilib/controls/CWidgetText.h"

#include <QHelpEvent>
#include <QLayout>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include <algorithm>

// How wide the main window must be with a project of photos and music on its page: the slide
// list's transition and motion columns give way down to their captions and the right column to
// the preview's width, so that the window fits a 1280 x 720 screen; it prefers the width at which
// every column shows its texts whole.
class TestProjectPageWidth : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void minimumFitsSmallScreen();
    void captionPageFitsSmallScreen_data();
    void captionPageFitsSmallScreen();
    void effectColumnsGiveWayToTheirCaptions_data();
    void effectColumnsGiveWayToTheirCaptions();
    void prefersWholeColumns();
    void namesWrapOnlyBetweenWords_data();
    void namesWrapOnlyBetweenWords();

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

int widest(const QFontMetrics& metrics, const QStringList& texts)
{
    int width = 0;
    for (const QString& text : texts)
        width = std::max(width, metrics.horizontalAdvance(text));
    return width;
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
    for (const auto& width : page->slidesHeader()->columnWidths())
        columns += width.first;
    const int right = std::max({page->previewPanel()->minimumWidth(), page->videoSettingsBox()->minimumSizeHint().width(),
                                page->audioBox()->minimumSizeHint().width()});
    const QMargins margins = page->layout()->contentsMargins();
    const int expected = horizontal(margins) + columns + page->selectionActions()->minimumSize().width() + right;
    QCOMPARE(page->minimumSizeHint().width(), expected);
    // The preview keeps the width of its frames; the settings and the music give way to it.
    QCOMPARE(right, page->previewPanel()->minimumWidth());
    // A 1280x720 screen of 100 dpi, as Xvfb has it, holds 1228x691 pixels of the program's
    // interface, which it scales by 100/96.
    const QSize minimum = window->minimumSizeHint();
    QVERIFY2(minimum.width() <= 1228 && minimum.height() <= 691,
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

void TestProjectPageWidth::effectColumnsGiveWayToTheirCaptions_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("transition") << 2 << QStringLiteral("Переход") << transitionNames();
    QTest::newRow("motion") << 3 << QStringLiteral("Движение") << motionNames();
}

void TestProjectPageWidth::effectColumnsGiveWayToTheirCaptions()
{
    QFETCH(int, column);
    QFETCH(QString, caption);
    QFETCH(QStringList, names);
    ProjectPage::SlidesHeader* header = m_fixture->window()->projectPage()->slidesHeader();
    CWidgetText* label = header->captionLabel(column);
    QCOMPARE(label->text(), caption);
    const QFontMetrics metrics(label->font());
    const int margins = horizontal(header->cell(column)->layout()->contentsMargins()) + horizontal(label->contentsMargins());
    const auto width = header->columnWidths().at(column);
    QCOMPARE(width.first, margins + metrics.horizontalAdvance(caption));
    QCOMPARE(width.second, margins + widest(metrics, names));
    // At the window's minimum the caption still shows whole.
    MainWindow* window = m_fixture->window();
    window->resize(window->minimumSize());
    QTRY_COMPARE(window->size(), window->minimumSize());
    QVERIFY(label->width() >= metrics.horizontalAdvance(caption));
}

void TestProjectPageWidth::prefersWholeColumns()
{
    ProjectPage* page = m_fixture->window()->projectPage();
    ProjectPage::SlidesHeader* header = page->slidesHeader();
    int whole = 0;
    for (const auto& width : header->columnWidths())
        whole += width.second == QWIDGETSIZE_MAX ? width.first : width.second;
    QCOMPARE(header->sizeHint().width(), whole);
    // Laid out at its preferred width, the page shows every effect name and caption whole.
    MainWindow* window = m_fixture->window();
    window->resize(window->sizeHint().width(), window->minimumHeight());
    QTRY_COMPARE(header->width(), std::max(whole, header->width()));
    for (int column = 0; column < AbstractRow::ColumnCount; ++column)
        QVERIFY2(header->cell(column)->width() >= header->columnWidths().at(column).first, qPrintable(QString::number(column)));
    QCOMPARE(header->cell(2)->width(), header->columnWidths().at(2).second);
    QCOMPARE(header->cell(3)->width(), header->columnWidths().at(3).second);
    for (auto* row : page->videoSettingsBox()->findChildren<CWidgetText*>())
        QVERIFY2(!row->isVisible() || row->width() >= row->sizeHint().width(), qPrintable(row->text() + QString(" %1 %2 box %3 %4 win %5").arg(row->width()).arg(row->sizeHint().width()).arg(page->videoSettingsBox()->width()).arg(page->videoSettingsBox()->sizeHint().width()).arg(window->width())));
}

void TestProjectPageWidth::namesWrapOnlyBetweenWords_data()
{
    QTest::addColumn<bool>("motion");
    QTest::newRow("transition") << false;
    QTest::newRow("motion") << true;
}

// At the window's minimum a row's effect name wraps between its words only: a word wider than the
// column is elided, and the selector's tooltip then shows the whole name.
void TestProjectPageWidth::namesWrapOnlyBetweenWords()
{
    QFETCH(bool, motion);
    MainWindow* window = m_fixture->window();
    window->resize(window->minimumSize());
    QTRY_COMPARE(window->size(), window->minimumSize());
    ProjectPage::SlidesView* view = window->projectPage()->slidesView();
    auto* row = qobject_cast<SlideRowWidget*>(view->indexWidget(view->model()->index(1, 0)));
    QVERIFY(row);
    TransitionSelector* transitions = row->transitionSelector();
    MotionSelector* motions = row->motionSelector();
    CComboBase* selector = motion ? static_cast<CComboBase*>(motions) : transitions;
    int elided = 0;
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
        const QFontMetrics metrics(selector->textFont());
        const int width = selector->textRect().width();
        bool overlong = false;
        for (const QString& word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            overlong = overlong || metrics.horizontalAdvance(word) > width;
        QVERIFY2(selector->isTextElided() == overlong, qPrintable(QStringLiteral("%1 in %2 px").arg(name).arg(width)));
        if (!overlong)
            continue;
        ++elided;
        const QPoint inside = selector->rect().center();
        QHelpEvent help(QEvent::ToolTip, inside, selector->mapToGlobal(inside));
        QCoreApplication::sendEvent(selector, &help);
        QTRY_COMPARE(QToolTip::text(), name);
        QToolTip::hideText();
    }
    // At this width some names have a word too wide for the column.
    QVERIFY(elided > 0);
}

TY_MAINWINDOW_TEST_MAIN(TestProjectPageWidth)
#include "tst_projectpagewidth.moc"
