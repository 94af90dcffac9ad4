/*
 * Tests one row of the slide list, SlideRowWidget, bound to photo, colour and title slides.
 * Binding with setItem copies the slide's time, transition and motion into the row's selectors
 * without writing anything back. Later changes from the selectors update the slide first and then
 * emit the row's signals. Helpers in the anonymous namespace find the row's show-in-folder menu
 * item, build expected tooltip lines and sample painted screen pixels. cleanup resets the two
 * static hooks that tests replace: the show-in-folder action and the thumbnail loader.
 */
#include "support/UiTestSupport.h"

#include "model/ProjectItemColor.h"
#include "model/ProjectItemFirst.h"
#include "model/ProjectItemSimple.h"
#include "pages/EffectSelectors.h"
#include "pages/InterfaceText.h"
#include "pages/SlideRowThumbnailCache.h"
#include "pages/SlideRowWidget.h"
#include "pages/TimeSelector.h"
#include "platform/FileTime.h"
#include "resources/Resources.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/controls/CWindowMenu.h"
#include "uilib/style/CIcon.h"

#include <QDir>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>

namespace {

// A photo slide that tells how many receivers its caption signal has.
class CountedSlide : public ProjectItemSimple
{
public:
    using ProjectItemSimple::ProjectItemSimple;
    // receivers() is protected in QObject, so this subclass exposes it; comparing the count before
    // and after setItem shows whether binding added a second connection.
    int captionReceivers() const { return receivers(SIGNAL(textChanged())); }
};

QString iconOf(CButton* button)
{
    // Returns an empty string for a button without an icon, so comparisons fail instead of
    // dereferencing null.
    return button->icon() ? button->icon()->path() : QString();
}

// The row's own context menu: the one holding the show-in-folder item.
CButton* showInFolderItem(QWidget* row)
{
    // Searches every CWindowMenu child of the row for a button with the show-in-folder text;
    // returns null when no such item was built.
    for (CWindowMenu* menu : row->findChildren<CWindowMenu*>())
        for (CButton* button : menu->findChildren<CButton*>())
            if (button->text() == interfaceText(220))
                return button;
    return nullptr;
}

QString expectedLine(int label, const QString& value)
{
    // Matches the row's tooltip format of label, colon and value in bold. The value must already
    // be HTML-escaped the way the row escapes it.
    return interfaceText(label) + QStringLiteral(": <b>") + value + QStringLiteral("</b>");
}

// A side x side picture, red on its left half and blue on its right.
QImage halves(const QString&, int side)
{
    // The image is filled blue, then its left half is painted red: for side 64, columns 0 to 31
    // are red and 32 to 63 are blue. The path argument is ignored.
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::blue);
    QPainter(&image).fillRect(0, 0, side / 2, side, Qt::red);
    return image;
}

// What the screen shows at a point of the widget, as it was last painted.
QColor shownPixel(QWidget* widget, const QPoint& point)
{
    const QPoint global = widget->mapToGlobal(point);
    // Grabs one pixel from the screen, so the widget must be shown and already painted.
    return widget->screen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixelColor(0, 0);
}

bool isRed(const QColor& colour)
{
    // Thresholds instead of exact equality, since scaling and the grab can blend colours; pure
    // blue fails on both bounds.
    return colour.red() > 150 && colour.blue() < 100;
}

} // namespace

// One row of the slide list bound to its slide.
class TestSlideRow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initSlideshowResources(); }
    void cleanup();
    void bindingWritesNothingBack();
    void rebindingSameSlideAddsNoConnection();
    void timeIsInSlideBeforeDurationChanged();
    void selectorsOfWrongKindAreIgnored();
    void captionShowsOnOneLine_data();
    void captionShowsOnOneLine();
    void eyeHidesVisibleTitleSlide();
    void otherSlidesDelete();
    void toolTipOfPhoto();
    void toolTipOfUnreadableFile();
    void toolTipsOfOtherKinds();
    void contextMenuOnlyForExistingFile();
    void destroyedSlideDoesNothing();
    void thumbnailTurnsWithItsSlide_data();
    void thumbnailTurnsWithItsSlide();

private:
    // Returns the path of a filled JPEG in m_dir, or an empty string if saving failed, which
    // callers check.
    QString writeJpeg(const QString& name, const QSize& size);
    // Shared by all tests and not cleared between them, so each test writes files under its own
    // names.
    QTemporaryDir m_dir;
};

void TestSlideRow::cleanup()
{
    // Tests install lambdas that capture their locals; resetting both hooks to empty functions
    // keeps a lambda from outliving its test.
    SlideRowWidget::setShowInFolder({});
    SlideRowWidget::ThumbnailCache::instance()->setLoader({});
}

QString TestSlideRow::writeJpeg(const QString& name, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = m_dir.filePath(name);
    return image.save(path, "jpg") ? path : QString();
}

void TestSlideRow::bindingWritesNothingBack()
{
    ProjectItemSimple slide(m_dir.filePath(QStringLiteral("a.jpg")), 3000, TransitionType(5));
    slide.setMotion(MotionPanUp);
    // The row is built bound to the slide, then bound again to the same slide with a new number;
    // the spies are attached in between, so only the rebind is counted.
    SlideRowWidget row(&slide, QStringLiteral("01"), false);
    QSignalSpy durations(&row, &SlideRowWidget::durationChanged);
    QSignalSpy transitions(&row, &SlideRowWidget::transitionChanged);
    QSignalSpy motions(&row, &SlideRowWidget::motionChanged);
    row.setItem(&slide, QStringLiteral("02"));
    // Queued signals from the rebind are delivered here, so they would be counted too.
    QCoreApplication::processEvents();

    QCOMPARE(row.numberLabel()->text(), QStringLiteral("02"));
    QCOMPARE(row.timeSelector()->msecValue(), 3000);
    QCOMPARE(int(row.transitionSelector()->transition()), 5);
    QCOMPARE(int(row.motionSelector()->motion()), int(MotionPanUp));
    QCOMPARE(slide.time_ms(), 3000);
    QCOMPARE(slide.transition, 5);
    QCOMPARE(slide.motion(), int(MotionPanUp));
    // No row signal at all: copying the slide's values into the selectors does not count as a user
    // edit, and the slide keeps its values.
    QCOMPARE(durations.count() + transitions.count() + motions.count(), 0);
    // A photo slide shows the motion selector; a colour slide hides it, as checked further down.
    QVERIFY(!row.motionSelector()->isHidden());
}

void TestSlideRow::rebindingSameSlideAddsNoConnection()
{
    CountedSlide slide(QString(), 1000, 0);
    SlideRowWidget row(&slide, QStringLiteral("1"), false);
    // The baseline is taken after the first bind; binding the same slide again must leave it
    // unchanged.
    const int receivers = slide.captionReceivers();
    row.setItem(&slide, QStringLiteral("7"));
    QCOMPARE(slide.captionReceivers(), receivers);
    QCOMPARE(row.numberLabel()->text(), QStringLiteral("7"));

    CountedSlide other(QString(), 1000, 0);
    row.setItem(&other, QStringLiteral("8"));
    // Binding another slide drops the row's caption connection to the first one, leaving one
    // receiver fewer.
    QCOMPARE(slide.captionReceivers(), receivers - 1);
}

void TestSlideRow::timeIsInSlideBeforeDurationChanged()
{
    ProjectItemSimple slide(QString(), 2000, 0);
    SlideRowWidget row(&slide, QStringLiteral("1"), false);
    int seen = -1;
    ProjectItem* reported = nullptr;
    // The handler reads the slide's time when the signal arrives, so seeing 7000 shows that the
    // slide was updated before durationChanged was emitted.
    connect(&row, &SlideRowWidget::durationChanged, this, [&](ProjectItem* item) {
        reported = item;
        seen = item->time_ms();
    });
    row.timeSelector()->setMsecValue(7000);
    QCOMPARE(seen, 7000);
    QCOMPARE(reported, &slide);
}

void TestSlideRow::selectorsOfWrongKindAreIgnored()
{
    ProjectItemColor colour(1000, 3);
    SlideRowWidget colourRow(&colour, QStringLiteral("2"), false);
    QVERIFY(colourRow.motionSelector()->isHidden());
    QSignalSpy motions(&colourRow, &SlideRowWidget::motionChanged);
    // The selector's signal is emitted directly, even though the selector is hidden; a colour
    // slide has no motion, so the row must forward nothing.
    emit colourRow.motionSelector()->motionChanged(MotionPanLeft);
    QCOMPARE(motions.count(), 0);
    QSignalSpy colourTransitions(&colourRow, &SlideRowWidget::transitionChanged);
    // Transitions do apply to colour slides: 7 is written to the slide and forwarded once.
    emit colourRow.transitionSelector()->transitionChanged(TransitionType(7));
    QCOMPARE(colourTransitions.count(), 1);
    QCOMPARE(colour.transition, 7);

    ProjectItemFirst title(3000);
    SlideRowWidget titleRow(&title, QString(), true);
    // On the title slide the transition selector is disabled, and a signal from it is still
    // ignored.
    QVERIFY(!titleRow.transitionSelector()->isEnabled());
    QSignalSpy transitions(&titleRow, &SlideRowWidget::transitionChanged);
    emit titleRow.transitionSelector()->transitionChanged(TransitionType(7));
    QCOMPARE(transitions.count(), 0);
}

void TestSlideRow::captionShowsOnOneLine_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    // A line break is shown as a space; an empty caption hides the caption button and shows the
    // add-caption button instead.
    QTest::newRow("two lines") << QStringLiteral("Первая\nвторая") << QStringLiteral("Первая вторая");
    QTest::newRow("one line") << QStringLiteral("Море") << QStringLiteral("Море");
    QTest::newRow("empty") << QString() << QString();
}

void TestSlideRow::captionShowsOnOneLine()
{
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    ProjectItemSimple slide(QString(), 1000, 0);
    SlideRowWidget row(&slide, QStringLiteral("1"), false);
    SlideText text = slide.text();
    text.text = caption;
    // Only the slide is changed, so the row updates through the caption connection made when
    // binding.
    slide.setText(text);
    QCOMPARE(row.captionButton()->text(), shown);
    QCOMPARE(row.captionButton()->isHidden(), shown.isEmpty());
    QCOMPARE(row.addCaptionButton()->isHidden(), !shown.isEmpty());
}

void TestSlideRow::eyeHidesVisibleTitleSlide()
{
    ProjectItemFirst title(3000);
    SlideRowWidget row(&title, QString(), true);
    CButton* eye = row.visibilityOrDeleteButton();
    QCOMPARE(eye->styleKind(), 1040);
    QCOMPARE(iconOf(eye), QStringLiteral(":/eye-opened.svg"));
    QCOMPARE(eye->toolTip(), interfaceText(206));
    QSignalSpy deletes(&row, &SlideRowWidget::deleteClicked);

    // A click hides the title slide and swaps the icon and tooltip; it never emits deleteClicked,
    // which only other kinds of slide use.
    emit eye->clicked();
    QVERIFY(!title.isVisible());
    QCOMPARE(iconOf(eye), QStringLiteral(":/eye-closed.svg"));
    QCOMPARE(eye->toolTip(), interfaceText(209));
    QCOMPARE(deletes.count(), 0);

    // A second click restores visibility and the open-eye icon.
    emit eye->clicked();
    QVERIFY(title.isVisible());
    QCOMPARE(iconOf(eye), QStringLiteral(":/eye-opened.svg"));
}

void TestSlideRow::otherSlidesDelete()
{
    ProjectItemColor colour(1000, 0);
    SlideRowWidget row(&colour, QStringLiteral("3"), false);
    CButton* trash = row.visibilityOrDeleteButton();
    QCOMPARE(trash->styleKind(), 1041);
    QCOMPARE(iconOf(trash), QStringLiteral(":/trash.svg"));
    QCOMPARE(trash->toolTip(), interfaceText(210));
    QSignalSpy deletes(&row, &SlideRowWidget::deleteClicked);
    // For a colour slide the same button deletes instead.
    emit trash->clicked();
    QCOMPARE(deletes.count(), 1);
    // The delete signal carries the bound slide's pointer.
    QCOMPARE(deletes.at(0).at(0).value<ProjectItem*>(), &colour);
}

void TestSlideRow::toolTipOfPhoto()
{
    // Markup in a file name is shown as written.
    const QString path = writeJpeg(QStringLiteral("<i>x&y.jpg"), QSize(40, 30));
    QVERIFY(!path.isEmpty());
    ProjectItemSimple slide(path, 1000, 0);
    SlideRowWidget row(&slide, QStringLiteral("1"), false);

    const QFileInfo info(path);
    const QLocale locale(QStringLiteral("ru_RU"));
    // The expected time is built the way the row formats it, in the ru_RU long format, with any
    // trailing " t" dropped.
    QString created = locale.toString(FileTime::created(info), QLocale::LongFormat);
    if (created.endsWith(QLatin1String(" t")))
        created.chop(2);
    // Six lines: the name and folder are HTML-escaped, then the creation time, the size with two
    // decimals in traditional units, the pixel size 40x30, and a format line that is not bold.
    const QStringList lines = {
        expectedLine(211, QStringLiteral("&lt;i&gt;x&amp;y.jpg")),
        expectedLine(212, QDir::toNativeSeparators(info.absolutePath()).toHtmlEscaped()),
        expectedLine(213, created),
        expectedLine(214, locale.formattedDataSize(info.size(), 2, QLocale::DataSizeTraditionalFormat)),
        expectedLine(215, QStringLiteral("40x30")),
        interfaceText(216) + QStringLiteral(": jpeg"),
    };
    // Lines are joined with newlines inside a white-space:pre paragraph, so the breaks survive
    // rich-text rendering.
    QCOMPARE(row.toolTipText(), QStringLiteral("<p style='white-space:pre'>%1</p>").arg(lines.join('\n')));
}

void TestSlideRow::toolTipOfUnreadableFile()
{
    const QString path = m_dir.filePath(QStringLiteral("gone.jpg"));
    ProjectItemSimple slide(path, 1000, 0);
    SlideRowWidget row(&slide, QStringLiteral("1"), false);
    // A missing file gets a red warning line first and then only the name and folder; there is no
    // date, size or dimension.
    const QStringList lines = {
        QStringLiteral("<font color='red'>%1</font>").arg(interfaceText(217)),
        expectedLine(211, QStringLiteral("gone.jpg")),
        expectedLine(212, QDir::toNativeSeparators(m_dir.path()).toHtmlEscaped()),
    };
    QCOMPARE(row.toolTipText(), QStringLiteral("<p style='white-space:pre'>%1</p>").arg(lines.join('\n')));
}

void TestSlideRow::toolTipsOfOtherKinds()
{
    ProjectItemFirst title(3000);
    SlideRowWidget titleRow(&title, QString(), true);
    // Title and colour slides get fixed tooltips with no file details.
    QCOMPARE(titleRow.toolTipText(), interfaceText(207));
    ProjectItemColor colour(1000, 0);
    SlideRowWidget colourRow(&colour, QStringLiteral("2"), false);
    QCOMPARE(colourRow.toolTipText(), interfaceText(208));
}

void TestSlideRow::contextMenuOnlyForExistingFile()
{
    QStringList shown;
    // The hook records each path it is given; cleanup resets it.
    SlideRowWidget::setShowInFolder([&shown](const QString& path) { shown << path; });
    const QString path = writeJpeg(QStringLiteral("menu.jpg"), QSize(8, 8));
    ProjectItemSimple missing(m_dir.filePath(QStringLiteral("none.jpg")), 1000, 0);
    SlideRowWidget row(&missing, QStringLiteral("1"), false);
    // Emitting the signal builds the menu directly; for a file that does not exist there is no
    // show-in-folder item.
    emit row.customContextMenuRequested(QPoint());
    QVERIFY(!showInFolderItem(&row));

    ProjectItemSimple photo(path, 1000, 0);
    // Rebinding the same row to an existing file makes the item appear, and clicking it passes
    // that file's path to the hook exactly once.
    row.setItem(&photo, QStringLiteral("1"));
    emit row.customContextMenuRequested(QPoint());
    CButton* item = showInFolderItem(&row);
    QVERIFY(item);
    QCOMPARE(iconOf(item), QStringLiteral(":/folder-outline.svg"));
    emit item->clicked();
    QCOMPARE(shown, QStringList{path});
}

void TestSlideRow::destroyedSlideDoesNothing()
{
    auto* title = new ProjectItemFirst(3000);
    SlideRowWidget row(title, QString(), true);
    // The slide is deleted while the row still refers to it. Every input below must then be
    // ignored, including the context menu request.
    delete title;
    QSignalSpy deletes(&row, &SlideRowWidget::deleteClicked);
    QSignalSpy previews(&row, &SlideRowWidget::previewClicked);
    QSignalSpy texts(&row, &SlideRowWidget::textClicked);
    QSignalSpy durations(&row, &SlideRowWidget::durationChanged);
    emit row.visibilityOrDeleteButton()->clicked();
    emit row.thumbnail()->clicked();
    emit row.captionButton()->clicked();
    emit row.addCaptionButton()->clicked();
    emit row.timeSelector()->msecValueChanged(500);
    emit row.customContextMenuRequested(QPoint());
    QCOMPARE(deletes.count() + previews.count() + texts.count() + durations.count(), 0);
    QVERIFY(!showInFolderItem(&row));
    // Painting the row without its slide still yields an image.
    QVERIFY(!renderWidget(&row, 1.0).isNull());
}

void TestSlideRow::thumbnailTurnsWithItsSlide_data()
{
    QTest::addColumn<int>("turns");
    QTest::addColumn<QPoint>("redSide");
    QTest::addColumn<QPoint>("blueSide");

    // Points inside the thumbnail's edges, around the preview icon in its middle.
    const QPoint left(8, 32);
    const QPoint top(32, 8);
    const QPoint right(56, 32);
    const QPoint bottom(32, 56);
    QTest::newRow("90") << 1 << top << bottom;
    QTest::newRow("180") << 2 << right << left;
    QTest::newRow("270") << 3 << bottom << top;
    QTest::newRow("back to 0") << 4 << left << right;
}

// The list rebinds the row after a rotation: the thumbnail shows the turned picture at once,
// not only once the pointer passes over it.
void TestSlideRow::thumbnailTurnsWithItsSlide()
{
    QFETCH(int, turns);
    QFETCH(QPoint, redSide);
    QFETCH(QPoint, blueSide);

    // The loader draws halves whatever the path, so no file needs to exist; the file name includes
    // the turn count, so each data row uses a path of its own.
    SlideRowWidget::ThumbnailCache::instance()->setLoader(halves);
    ProjectItemSimple slide(m_dir.filePath(QStringLiteral("turn-%1.jpg").arg(turns)), 3000, TransitionType(0));
    SlideRowWidget row(&slide, QStringLiteral("1"), false);
    // The check reads pixels from the screen, so the row needs a real size and must be exposed.
    row.resize(900, 73);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    SlideRowWidget::ThumbnailButton* thumbnail = row.thumbnail();
    // The unturned picture may only appear after later paints, so the check retries for up to ten
    // seconds before rotating.
    QTRY_VERIFY_WITH_TIMEOUT(isRed(shownPixel(thumbnail, QPoint(8, 32))), 10000);

    for (int turn = 0; turn < turns; ++turn)
        slide.rotate();
    // The list rebinds the same slide after rotating it; this call alone must make the thumbnail
    // repaint turned.
    row.setItem(&slide, QStringLiteral("1"));
    QTRY_VERIFY_WITH_TIMEOUT(isRed(shownPixel(thumbnail, redSide)), 10000);
    // Once red shows on the expected side, the opposite side must not also be red.
    QVERIFY(!isRed(shownPixel(thumbnail, blueSide)));
}

TY_UI_TEST_MAIN(TestSlideRow)
#include "tst_sliderow.moc"
