/*
 * Drives the project page's slide list through a PageFixture and checks three things after each
 * operation: the project's item order, the selected rows, and the state or text of the page's
 * buttons. Each test builds a fresh fixture, selects rows with select(), then calls a SlideList or
 * page method directly or sends a key event. It reads the result back with order() as slide names
 * and selectedRows() as row indexes. Row 0 is the title slide "T", and most expectations check
 * that it stays first and is left out of moves, duplicates and removals.
 */
#include "support/PageFixture.h"

#include "model/ProjectFile.h"
#include "model/ProjectItemSimple.h"
#include "model/ProjectItemTransition.h"
#include "pages/InterfaceText.h"
#include "pages/ProjectPageForAllActions.h"
#include "pages/ProjectPageSelectionActions.h"
#include "pages/ProjectPageSlideList.h"
#include "pages/ProjectPageSlidesView.h"
#include "pages/SlideRowWidget.h"
#include "pages/VideoPlayer.h"
#include "pages/VideoPlayerWidget.h"
#include "platform/Reason.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CWidgetText.h"

#include <QKeyEvent>
#include <QSignalSpy>

using Rows = QList<int>;
// Registers the row list with the metatype system so QTest::addColumn and QFETCH can carry it as a
// data column.
Q_DECLARE_METATYPE(Rows)

namespace {

// Picks which of the two move buttons and SlideList calls a moves() case exercises.
enum class Move { Up, Down };
// Chooses the reordering call in reorderKeepsSelectedSlides; only NameDown has a fixed expected
// order.
enum class Reorder { NameDown, Date, Shuffle };

// Sends a bare Delete key press straight to the view, synchronously and with no release, so the
// view's own key handling runs as it would for a user's key.
void pressDelete(QWidget* view)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &press);
}

} // namespace

// Q_DECLARE_METATYPE specializes a template at global scope, so it has to follow the close of the
// anonymous namespace rather than sit inside it.
Q_DECLARE_METATYPE(Move)
Q_DECLARE_METATYPE(Reorder)

// The slide-list operations on a fixture project: the project's order, the rows and the buttons.
class TestSlideOperations : public QObject
{
    Q_OBJECT

private slots:
    void moves_data();
    void moves();
    void duplicatePutsClonesAfterTheLastSelected();
    void deleteKeyAndRowDelete();
    void deleteKeyWithNothingSelected();
    void rotateTurnsOnlyPhotos();
    void buttonStates_data();
    void buttonStates();
    void applyToAll();
    void newSlidesTakeProjectDefaults();
    void folders();
    void unreadablePhotosAreLeftOutAndNamed();
    void sortButtonsStayCheckedAndToggleOrder();
    void shuffleKeepsTitleFirst();
    void reorderKeepsSelectedSlides_data();
    void reorderKeepsSelectedSlides();
    void clearAsksAndKeepsTitle();
    void rowsFollowTheProjectAfterEveryOperation();
};

void TestSlideOperations::moves_data()
{
    // Each case gives the rows selected beforehand, the move, whether that move's button should be
    // enabled, the full order after the call and the rows selected then.
    QTest::addColumn<Rows>("selected");
    QTest::addColumn<Move>("move");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<Rows>("selectedAfter");

    // Shared expectation for every case where the selected block sits at an edge and nothing may
    // move.
    const QStringList unmoved{"T", "1", "2", "3", "4", "5"};
    // Fixture order: T 1 2 3 4 5.
    QTest::newRow("2 and 4 up") << Rows{2, 4} << Move::Up << true << QStringList{"T", "2", "1", "4", "3", "5"}
                                << Rows{1, 3};
    // Worked: rows 1 and 3 hold "1" and "3"; each swaps with the slide below, giving T 2 1 4 3 5,
    // and the selection follows them to rows 2 and 4.
    QTest::newRow("1 and 3 down") << Rows{1, 3} << Move::Down << true << QStringList{"T", "2", "1", "4", "3", "5"}
                                  << Rows{2, 4};
    // Rows 2 and 3 move down as one block past "4": T 1 4 2 3 5, with rows 3 and 4 selected.
    QTest::newRow("block in the middle down") << Rows{2, 3} << Move::Down << true
                                              << QStringList{"T", "1", "4", "2", "3", "5"} << Rows{3, 4};
    // A block at the edge stays where it is.
    QTest::newRow("1 alone up") << Rows{1} << Move::Up << false << unmoved << Rows{1};
    // Row 1 is the first row under the title, which cannot be passed, so the whole block stays and
    // the button is disabled.
    QTest::newRow("1 and 2 up") << Rows{1, 2} << Move::Up << false << unmoved << Rows{1, 2};
    QTest::newRow("last alone down") << Rows{5} << Move::Down << false << unmoved << Rows{5};
    QTest::newRow("last two down") << Rows{4, 5} << Move::Down << false << unmoved << Rows{4, 5};
    // The title is selected here, but the expected selection after the call is only 4 and 5: the
    // title row drops out even though nothing moves.
    QTest::newRow("title and last two down") << Rows{0, 4, 5} << Move::Down << false << unmoved << Rows{4, 5};
    QTest::newRow("title up") << Rows{0} << Move::Up << false << unmoved << Rows{0};
    // Past a gap the slides still move and close up to the block.
    QTest::newRow("1 and 3 up") << Rows{1, 3} << Move::Up << true << QStringList{"T", "1", "3", "2", "4", "5"}
                                << Rows{1, 2};
    // Worked: in "1 and 3 up" slide 1 is pinned under the title and 3 rises to close up under it,
    // T 1 3 2 4 5; here 1 and 2 are pinned and 4 rises to row 3.
    QTest::newRow("1, 2 and 4 up") << Rows{1, 2, 4} << Move::Up << true
                                   << QStringList{"T", "1", "2", "4", "3", "5"} << Rows{1, 2, 3};
    // Slide 5 is pinned at the bottom; 3 moves down into row 4, next to it.
    QTest::newRow("3 and 5 down") << Rows{3, 5} << Move::Down << true << QStringList{"T", "1", "2", "4", "3", "5"}
                                  << Rows{4, 5};
}

void TestSlideOperations::moves()
{
    QFETCH(Rows, selected);
    QFETCH(Move, move);
    QFETCH(bool, enabled);
    QFETCH(QStringList, order);
    QFETCH(Rows, selectedAfter);

    PageFixture f;
    f.select(selected);
    ProjectPage::SelectionActions* actions = f.page()->selectionActions();
    // The button state is read before the move runs, so it reflects the selection set up by
    // select() and not the result.
    CButton* button = move == Move::Up ? actions->upButton() : actions->downButton();
    QCOMPARE(button->isEnabled(), enabled);
    // The move is called on the slide list, not by clicking, so the disabled cases also show that
    // the call leaves the order alone.
    if (move == Move::Up)
        f.page()->slideList()->moveSelectedUp();
    else
        f.page()->slideList()->moveSelectedDown();
    QCOMPARE(f.order(), order);
    QCOMPARE(f.selectedRows(), selectedAfter);
}

void TestSlideOperations::duplicatePutsClonesAfterTheLastSelected()
{
    PageFixture f;
    // With rows 2 and 5 selected, both clones go after row 5, the last selected, in selection
    // order, and the selection moves to the clones at rows 6 and 7.
    f.select({2, 5});
    f.page()->slideList()->duplicateSelected();
    QCOMPARE(f.order(), (QStringList{"T", "1", "2", "3", "4", "5", "2", "5"}));
    QCOMPARE(f.selectedRows(), (Rows{6, 7}));
    // Clones are new slides, not the same ones twice.
    QVERIFY(f.project()->item(6) != f.project()->item(2));
    // The view's model has to grow with the project, to eight rows for eight items.
    QCOMPARE(f.page()->slidesView()->model()->rowCount(), 8);
}

void TestSlideOperations::deleteKeyAndRowDelete()
{
    PageFixture f;
    // Title, 2 and 4 selected; Delete removes 2 and 4 only and clears the selection.
    f.select({0, 2, 4});
    pressDelete(f.page()->slidesView());
    QCOMPARE(f.order(), (QStringList{"T", "1", "3", "5"}));
    QVERIFY(f.selectedRows().isEmpty());

    // A row's own delete removes just its slide and keeps the rest selected.
    f.select({1, 2, 3});
    // After the first delete the order is T 1 3 5, so row 2 holds slide "3".
    ProjectItem* middle = f.project()->item(2);
    auto* view = f.page()->slidesView();
    // Row widgets are index widgets of the view; the row's delete signal is emitted directly with
    // its slide, as its button would.
    auto* row = qobject_cast<SlideRowWidget*>(view->indexWidget(view->model()->index(2, 0)));
    QVERIFY(row);
    emit row->deleteClicked(middle);
    QCOMPARE(f.order(), (QStringList{"T", "1", "5"}));
    // Slides 1 and 5 stay selected and shift to rows 1 and 2 once the middle row is gone.
    QCOMPARE(f.selectedRows(), (Rows{1, 2}));
    QCOMPARE(view->model()->rowCount(), 3);

    // The title slide is never removed.
    f.page()->slideList()->removeSlides(f.project()->item(0));
    QCOMPARE(f.order(), (QStringList{"T", "1", "5"}));
}

void TestSlideOperations::deleteKeyWithNothingSelected()
{
    PageFixture f;
    // With nothing selected, Delete must leave the whole list, the title included, untouched.
    pressDelete(f.page()->slidesView());
    QCOMPARE(f.order(), (QStringList{"T", "1", "2", "3", "4", "5"}));
}

void TestSlideOperations::rotateTurnsOnlyPhotos()
{
    // In "pcpc" the rows built from 'p', rows 1 and 3, are the ones that turn; selecting only rows
    // 2 and 4 keeps the rotate button disabled.
    PageFixture f(QStringLiteral("pcpc"));
    CButton* rotate = f.page()->selectionActions()->rotateButton();
    f.select({2, 4});
    QVERIFY(!rotate->isEnabled());
    f.page()->slideList()->rotateSelected();

    f.select({1, 2, 3});
    QVERIFY(rotate->isEnabled());
    // Each call adds a quarter turn, 90 after the first and 180 after the second, and the mixed
    // selection leaves the order as it was.
    f.page()->slideList()->rotateSelected();
    QCOMPARE(static_cast<ProjectItemSimple*>(f.project()->item(1))->angle(), 90);
    QCOMPARE(static_cast<ProjectItemSimple*>(f.project()->item(3))->angle(), 90);
    f.page()->slideList()->rotateSelected();
    QCOMPARE(static_cast<ProjectItemSimple*>(f.project()->item(1))->angle(), 180);
    QCOMPARE(f.order(), (QStringList{"T", "1", "2", "3", "4"}));
}

void TestSlideOperations::buttonStates_data()
{
    // Each case gives the fixture's slide letters, whether the reorder buttons work, whether clear
    // and compose work, and the clear button's expected text.
    QTest::addColumn<QString>("slides");
    QTest::addColumn<bool>("reorder");
    QTest::addColumn<bool>("clear");
    QTest::addColumn<QString>("clearText");

    const QString clear = interfaceText(106);
    // With no slide letters the project holds only the title, which counts as nothing to reorder
    // or clear.
    QTest::newRow("title only") << QString() << false << false << clear;
    // The count in brackets is the number of slides besides the title: "c" gives one.
    QTest::newRow("one slide") << QStringLiteral("c") << false << true << clear + QStringLiteral(" (1)");
    // Reordering needs at least two slides; clearing needs only one.
    QTest::newRow("two slides") << QStringLiteral("cc") << true << true << clear + QStringLiteral(" (2)");
    // This case compares against a literal text instead of interfaceText, so the wording itself is
    // pinned, not only the count suffix.
    QTest::newRow("twelve slides") << QStringLiteral("pcpcpcpcpcpc") << true << true
                                   << QStringLiteral("Очистить список (12)");
}

void TestSlideOperations::buttonStates()
{
    QFETCH(QString, slides);
    QFETCH(bool, reorder);
    QFETCH(bool, clear);
    QFETCH(QString, clearText);

    PageFixture f(slides);
    ProjectPage::SelectionActions* actions = f.page()->selectionActions();
    QCOMPARE(actions->shuffleButton()->isEnabled(), reorder);
    QCOMPARE(actions->sortByNameButton()->isEnabled(), reorder);
    QCOMPARE(actions->sortByDateButton()->isEnabled(), reorder);
    // The compose button follows the same rule as clear: it is enabled once there is any slide
    // besides the title.
    QCOMPARE(f.page()->forAllActions()->clearButton()->isEnabled(), clear);
    QCOMPARE(f.page()->composeButton()->isEnabled(), clear);
    QCOMPARE(f.page()->forAllActions()->clearButton()->text(), clearText);

    // Nothing selected: no selection button works.
    QVERIFY(!actions->upButton()->isEnabled());
    QVERIFY(!actions->downButton()->isEnabled());
    QVERIFY(!actions->duplicateButton()->isEnabled());
    QVERIFY(!actions->rotateButton()->isEnabled());
    // The title slide alone selected: still none.
    f.select({0});
    QVERIFY(!actions->duplicateButton()->isEnabled());
    QVERIFY(!actions->upButton()->isEnabled());
}

void TestSlideOperations::applyToAll()
{
    PageFixture f(QStringLiteral("pc"));
    // The 7000 ms goes to every item, the title included, and also becomes the project default for
    // later slides.
    f.page()->slideList()->applyDurationToAll(7000);
    for (ProjectItem* item : f.project()->items())
        QCOMPARE(item->time_ms(), 7000);
    QCOMPARE(f.project()->defaultTime_ms, 7000);

    f.page()->slideList()->applyTransitionToAll(5);
    f.page()->slideList()->applyMotionToAll(4);
    QCOMPARE(f.project()->defaultTransition, 5);
    QCOMPARE(f.project()->defaultMotion, 4);
    // Rows 1 and 2 are read as transition items; motion is checked only on row 1, the 'p' row of
    // "pc".
    QCOMPARE(static_cast<ProjectItemTransition*>(f.project()->item(1))->transition, 5);
    QCOMPARE(static_cast<ProjectItemTransition*>(f.project()->item(2))->transition, 5);
    QCOMPARE(static_cast<ProjectItemSimple*>(f.project()->item(1))->motion(), 4);
}

void TestSlideOperations::newSlidesTakeProjectDefaults()
{
    PageFixture f(QStringLiteral("c"));
    // Defaults are set on the project directly before any slide is added, so the new slides must
    // read them when they are made.
    f.project()->defaultTime_ms = 4000;
    f.project()->defaultTransition = 6;
    f.project()->defaultMotion = 3;
    // The image is appended because -1 is passed as the insert row, so rows 2 and 3 are the new
    // ones in a four-item project.
    f.page()->addColorSlide(2);
    f.page()->addImageFiles({f.writeImage(QStringLiteral("new/a.jpg"))}, -1);
    QCOMPARE(f.project()->itemCount(), 4);
    for (int index : {2, 3}) {
        auto* slide = static_cast<ProjectItemTransition*>(f.project()->item(index));
        QCOMPARE(slide->time_ms(), 4000);
        QCOMPARE(slide->transition, 6);
    }
    // Motion is checked only on the image slide at row 3.
    QCOMPARE(static_cast<ProjectItemSimple*>(f.project()->item(3))->motion(), 3);
    QCOMPARE(f.page()->slidesView()->model()->rowCount(), 4);
}

void TestSlideOperations::folders()
{
    PageFixture f(QStringLiteral("c"));
    // Images are written into a nested folder, b before a. Adding the folder walks into its
    // subfolders and inserts the files sorted by name at row 1, ahead of slide "1".
    f.writeImage(QStringLiteral("deep/inner/b.jpg"));
    f.writeImage(QStringLiteral("deep/inner/a.jpg"));
    f.page()->addImageFiles({f.folder() + QStringLiteral("/deep")}, 1);
    QCOMPARE(f.order(), (QStringList{"T", "a", "b", "1"}));
    // A folder that yields images raises no "no images" message.
    QCOMPARE(f.messages.noImages, 0);

    // A folder whose only file is a text file two levels down adds nothing and raises the message
    // once.
    QDir().mkpath(f.folder() + QStringLiteral("/empty/sub"));
    QFile text(f.folder() + QStringLiteral("/empty/sub/notes.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.close();
    f.page()->addImageFiles({f.folder() + QStringLiteral("/empty")}, -1);
    QCOMPARE(f.messages.noImages, 1);
    QCOMPARE(f.order(), (QStringList{"T", "a", "b", "1"}));
}

// Files whose headers show no picture to be read make no slide; one message names each with
// its reason, once the adding is over.
void TestSlideOperations::unreadablePhotosAreLeftOutAndNamed()
{
    PageFixture f(QStringLiteral("c"));
    // The good file's first 24 bytes are kept so a truncated copy of the same image can be
    // written.
    const QString good = f.writeImage(QStringLiteral("mixed/b-good.jpg"));
    QFile photo(good);
    QVERIFY(photo.open(QIODevice::ReadOnly));
    const QByteArray header = photo.read(24);
    // Three bad files: plain text, an empty file and the cut-off header. Their names sort a, c and
    // d around the good b.
    const QList<QPair<QString, QByteArray>> bad = {
        {QStringLiteral("mixed/a-fake.jpg"), QByteArray("a text, not a picture")},
        {QStringLiteral("mixed/c-empty.png"), QByteArray()},
        {QStringLiteral("mixed/d-cut.jpg"), header},
    };
    for (const auto& file : bad) {
        QFile written(f.folder() + QLatin1Char('/') + file.first);
        QVERIFY(written.open(QIODevice::WriteOnly) && written.write(file.second) == file.second.size());
    }
    // Builds the expected text for one left-out file: the PhotoNotAdded reason filled with the
    // full path and the text of the specific reason.
    const auto line = [&f](const QString& name, Reason::Id why) {
        return Reason(Reason::PhotoNotAdded, {f.folder() + QLatin1Char('/') + name, Reason(why).text()}).text();
    };

    f.page()->addImageFiles({f.folder() + QStringLiteral("/mixed")}, -1);
    QCOMPARE(f.order(), (QStringList{"T", "1", "b-good"}));
    // Right after the call no message has been sent; QTRY_COMPARE then runs the event loop until a
    // single message with all three lines arrives.
    QVERIFY(f.messages.photosNotAdded.isEmpty());
    QTRY_COMPARE(f.messages.photosNotAdded.size(), 1);
    // The lines follow file-name order; the empty file is reported as an unsupported format and
    // the truncated one as cut short.
    QCOMPARE(f.messages.photosNotAdded.first(),
             (QStringList{line(bad.at(0).first, Reason::UnsupportedFormat),
                          line(bad.at(1).first, Reason::UnsupportedFormat), line(bad.at(2).first, Reason::CutShort)}));

    // A single file that is no picture adds nothing and is named alone.
    f.page()->addImageFiles({f.folder() + QLatin1Char('/') + bad.at(0).first}, -1);
    QTRY_COMPARE(f.messages.photosNotAdded.size(), 2);
    QCOMPARE(f.messages.photosNotAdded.last(), QStringList{line(bad.at(0).first, Reason::UnsupportedFormat)});
    QCOMPARE(f.order(), (QStringList{"T", "1", "b-good"}));
    // Unreadable files do not count as "no images", even when they are the only thing added.
    QCOMPARE(f.messages.noImages, 0);
}

void TestSlideOperations::sortButtonsStayCheckedAndToggleOrder()
{
    PageFixture f(QStringLiteral("ppp"));
    f.select({1, 2});
    // Starting from T 1 2 3 with 1 and 2 selected, the move down gives T 3 1 2, an order that
    // neither sort yields by itself.
    f.page()->slideList()->moveSelectedDown(); // T 3 1 2
    QCOMPARE(f.order(), (QStringList{"T", "3", "1", "2"}));
    CButton* byName = f.page()->selectionActions()->sortByNameButton();
    // Checking the name button sorts ascending, unchecking it sorts descending, and the button
    // keeps the state it was given; QTRY_COMPARE lets events run until the order matches.
    byName->setCheckedAndEmit(true);
    QTRY_COMPARE(f.order(), (QStringList{"T", "1", "2", "3"}));
    QVERIFY(byName->isChecked());
    byName->setCheckedAndEmit(false);
    QTRY_COMPARE(f.order(), (QStringList{"T", "3", "2", "1"}));
    QVERIFY(!byName->isChecked());
}

void TestSlideOperations::shuffleKeepsTitleFirst()
{
    PageFixture f(QStringLiteral("pppppp"));
    // Five shuffles, each checked on its own, since a single random result could keep the title
    // first by chance.
    for (int pass = 0; pass < 5; ++pass) {
        f.page()->slideList()->shuffle();
        QStringList order = f.order();
        QCOMPARE(order.first(), QStringLiteral("T"));
        // Once sorted, the names must be the same seven as before; "T" sorts after the digits.
        std::sort(order.begin(), order.end());
        QCOMPARE(order, (QStringList{"1", "2", "3", "4", "5", "6", "T"}));
    }
}

void TestSlideOperations::reorderKeepsSelectedSlides_data()
{
    // In the name-down case, descending order puts "3" at row 3 and "1" at row 5, so the selection
    // follows the slides to rows 3 and 5.
    QTest::addColumn<Reorder>("reorder");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<Rows>("selectedAfter");

    // Fixture order: T 1 2 3 4 5, with 1 and 3 selected. Dates and shuffles give no known order.
    QTest::newRow("name down") << Reorder::NameDown << QStringList{"T", "5", "4", "3", "2", "1"} << Rows{3, 5};
    // An empty order skips the exact checks below; only which slides stay selected is tested.
    QTest::newRow("date") << Reorder::Date << QStringList() << Rows();
    QTest::newRow("shuffle") << Reorder::Shuffle << QStringList() << Rows();
}

void TestSlideOperations::reorderKeepsSelectedSlides()
{
    QFETCH(Reorder, reorder);
    QFETCH(QStringList, order);
    QFETCH(Rows, selectedAfter);

    PageFixture f(QStringLiteral("ppppp"));
    f.select({1, 3});
    ProjectPage::SlideList* list = f.page()->slideList();
    switch (reorder) {
    case Reorder::NameDown:
        list->sortByName(false);
        break;
    case Reorder::Date:
        list->sortByDate(false);
        break;
    case Reorder::Shuffle:
        list->shuffle();
        break;
    }
    if (!order.isEmpty()) {
        QCOMPARE(f.order(), order);
        QCOMPARE(f.selectedRows(), selectedAfter);
    }
    // Maps the selected rows back to slide names so the check holds whatever order the date sort
    // or shuffle produced.
    QStringList selected;
    for (int row : f.selectedRows())
        selected.append(f.order().at(row));
    QCOMPARE(selected.size(), 2);
    QVERIFY(selected.contains("1") && selected.contains("3"));

    // Each row shows its own selection, and the preview the topmost selected slide.
    auto* view = f.page()->slidesView();
    for (int row = 0; row < f.project()->itemCount(); ++row) {
        auto* widget = qobject_cast<SlideRowWidget*>(view->indexWidget(view->model()->index(row, 0)));
        QVERIFY(widget);
        QCOMPARE(widget->isChecked(), f.selectedRows().contains(row));
    }
    // The preview title uses the first of selectedRows, taken as the topmost selected row,
    // inserted into a literal text.
    const QString first = QString::number(f.selectedRows().first());
    QCOMPARE(f.page()->previewPanel()->titleLabel()->text(), QStringLiteral("Просмотр перехода к слайду %1").arg(first));
    // The preview's player must hold a still image for that slide, not an empty one.
    QVERIFY(!f.page()->previewPanel()->player()->stillImage().isNull());
}

void TestSlideOperations::clearAsksAndKeepsTitle()
{
    PageFixture f;
    // The fixture's messages object answers the clear question; a "no" must leave all six items.
    f.messages.clearAnswer = false;
    f.page()->clearSlideList();
    QCOMPARE(f.messages.clearQuestions, 1);
    QCOMPARE(f.project()->itemCount(), 6);
    f.messages.clearAnswer = true;
    f.page()->clearSlideList();
    // A "yes" leaves only the title and one row in the view, and the compose button is disabled
    // because there is nothing to compose.
    QCOMPARE(f.order(), QStringList{"T"});
    QCOMPARE(f.page()->slidesView()->model()->rowCount(), 1);
    QVERIFY(!f.page()->composeButton()->isEnabled());
}

void TestSlideOperations::rowsFollowTheProjectAfterEveryOperation()
{
    PageFixture f;
    // Chains a move, a duplicate, an ascending name sort and a removal so the rows are rebuilt
    // several times before a single check.
    f.select({1, 3});
    f.page()->slideList()->moveSelectedDown();
    f.page()->slideList()->duplicateSelected();
    f.page()->slideList()->sortByName(true);
    f.select({2});
    f.page()->slideList()->removeSlides(nullptr);
    auto* view = f.page()->slidesView();
    // The view must hold one row per item, each row widget bound to the item at its own index,
    // with every row 73 high.
    QCOMPARE(view->model()->rowCount(), f.project()->itemCount());
    for (int row = 0; row < f.project()->itemCount(); ++row) {
        auto* widget = qobject_cast<SlideRowWidget*>(view->indexWidget(view->model()->index(row, 0)));
        QVERIFY(widget);
        QCOMPARE(widget->item(), f.project()->item(row));
        QCOMPARE(view->rowHeight(row), 73);
    }
}

TY_PAGE_TEST_MAIN(TestSlideOperations)
#include "tst_slideoperations.moc"
