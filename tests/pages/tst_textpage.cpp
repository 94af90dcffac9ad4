/*
 * Tests TextPage, the caption editor, over in-memory projects whose item 0 is the title slide and
 * whose later items are captioned photos. The page edits one slide after setItem, or all slides
 * when only setProject was called. Edits reach the slide as they are typed, while Save, Cancel and
 * Escape decide whether a style is kept and spread to slides never saved. init replaces the page's
 * overwrite question and colour picker with lambdas that read m_answer, m_pick and m_pickerResult
 * and count questions. cleanup destroys the page before clearing both hooks.
 */
#include "support/UiTestSupport.h"

#include "model/ProjectFile.h"
#include "model/ProjectItemColor.h"
#include "model/ProjectItemFirst.h"
#include "model/ProjectItemSimple.h"
#include "model/SlideBackground.h"
#include "pages/EffectSelectors.h"
#include "pages/FontsCombo.h"
#include "pages/InterfaceText.h"
#include "pages/TextPage.h"
#include "pages/TextPagePrivate.h"
#include "uilib/controls/CTextEdit.h"
#include "uilib/controls/CWidgetText.h"

#include <QSignalSpy>

#include <memory>

namespace {

// A project of the title slide and `photos` photo slides captioned "s1", "s2", ...
std::unique_ptr<ProjectFile> makeProject(int photos)
{
    // The title slide is item 0, so photo i becomes item i.
    auto project = std::make_unique<ProjectFile>(3000);
    project->resolution = Resolution(1920, 1080);
    QList<ProjectItem*> items;
    for (int i = 1; i <= photos; ++i) {
        auto* slide = new ProjectItemSimple(QString(), 1000, 0);
        // Each caption is taken from the slide, changed and set back, so the slide's other text
        // settings stay as they were.
        SlideText caption = slide->text();
        caption.text = QStringLiteral("s%1").arg(i);
        slide->setText(caption);
        items << slide;
    }
    // Inserted at itemCount(), after the title slide.
    project->insertItems(items, project->itemCount());
    return project;
}

// A photo slide after the title slide, of a small green JPEG written into the folder.
bool addPhoto(ProjectFile* project, const QTemporaryDir& dir)
{
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    // Returns false when the JPEG cannot be written, so callers can QVERIFY the result.
    if (!photo.save(path, "jpg"))
        return false;
    // Inserted at index 1, right after the title slide, so the photo becomes item 1.
    project->insertItems({new ProjectItemSimple(path, 1000, 0)}, 1);
    return true;
}

} // namespace

// The caption editor: edits, the spread of a saved style, cancel and the page's questions.
class TestTextPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void captionIsCutAt255_data();
    void captionIsCutAt255();
    void typingPastTheLimitKeepsTheText_data();
    void typingPastTheLimitKeepsTheText();
    void spacesOnlyBecomeEmpty();
    void savingOneSlideRestylesNeverSavedSlides();
    void allSlidesSaveAsksFirst();
    void allSlidesSaveReplacesTextsByToggle_data();
    void allSlidesSaveReplacesTextsByToggle();
    void escapeAfterTextOnlyEditSpreadsNothing();
    void cancelRestoresTitleCaptionAndBackground();
    void cancelKeepsColourSlideBackground();
    void cancelShowsTheSlideAsItIs_data();
    void cancelShowsTheSlideAsItIs();
    void previewFitsResolution_data();
    void previewFitsResolution();
    void newAnimationPlaysForOneSlideOnly();
    void projectDefaultCaptionStartsAllSlides();

private:
    // The page's private widgets; valid only while m_page exists.
    TextPage::Private* d() const { return m_page->d_func(); }
    // Changing the family through the font control is a style edit, which Save and Escape treat
    // differently from editing the text alone.
    void setFont(const QString& family) { d()->font->control()->setFamily(family); }

    std::unique_ptr<TextPage> m_page;
    // Number of overwrite questions the page asked; tests compare it to 0 or 1.
    int m_questions = 0;
    bool m_answer = true;
    // With 0 the page leaves the background unchanged even if m_pick differs, as
    // cancelRestoresTitleCaptionAndBackground shows.
    int m_pickerResult = 1;
    TextPage::ColorChoice m_pick;
};

void TestTextPage::init()
{
    // Tests change these, so they are reset before each test.
    m_questions = 0;
    m_answer = true;
    m_pickerResult = 1;
    // The stub counts each call and answers with m_answer, so tests can refuse a save or check
    // that no question was asked.
    TextPage::setOverwriteQuestion([this](QWidget*) {
        ++m_questions;
        return m_answer;
    });
    // The stub writes m_pick into the page's result and returns m_pickerResult.
    TextPage::setColorPicker([this](QWidget*, int, const TextPage::ColorChoice&, TextPage::ColorChoice* chosen) {
        *chosen = m_pick;
        return m_pickerResult;
    });
    m_page = std::make_unique<TextPage>();
    m_page->resize(700, 700);
}

void TestTextPage::cleanup()
{
    // The page goes first, while the hooks it might call are still set; the hooks are then cleared
    // so their captured this is not used after the test.
    m_page.reset();
    TextPage::setOverwriteQuestion({});
    TextPage::setColorPicker({});
}

void TestTextPage::captionIsCutAt255_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // The limit is 255 UTF-16 code units: 255 'a' are kept and a 256th character is dropped.
    const QString full(255, QLatin1Char('a'));
    QTest::newRow("255 kept") << full << full;
    QTest::newRow("256th refused") << full + QLatin1Char('b') << full;
    // The data treat smile as two code units. After 253 'a' it ends at exactly 255 and stays, and
    // the 'c' after it is cut; after 254 'a' it would end at 256, so the whole pair is dropped
    // instead of being split.
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("pair across the limit") << QString(254, QLatin1Char('a')) + smile
                                           << QString(254, QLatin1Char('a'));
    QTest::newRow("pair before the limit") << QString(253, QLatin1Char('a')) + smile + QLatin1Char('c')
                                           << QString(253, QLatin1Char('a')) + smile;
}

void TestTextPage::captionIsCutAt255()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    auto project = makeProject(1);
    m_page->setProject(project.get());
    m_page->setItem(project->item(1));
    // setPlainText alone updates the slide, without a Save click, and the editor itself shows the
    // cut text.
    d()->textEditor->control()->setPlainText(typed);
    QCOMPARE(project->item(1)->text().text, stored);
    QCOMPARE(d()->textEditor->control()->toPlainText(), stored);
}

void TestTextPage::typingPastTheLimitKeepsTheText_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");

    // 300 digits typed into an empty caption keep their first 255.
    const QString digits = QStringLiteral("0123456789").repeated(30);
    const QString a(250, QLatin1Char('a'));
    QTest::newRow("300 typed") << QString() << 0 << digits << digits.left(255);
    // 250 'a' leave room for 5 more: of the 7 letters typed at the cursor, b to f are inserted and
    // g and h are refused, while the text after the cursor is kept.
    QTest::newRow("typed in the middle") << a << 100 << QStringLiteral("bcdefgh")
                                         << a.left(100) + QStringLiteral("bcdef") + a.mid(100);
    QTest::newRow("typed at the start") << a << 0 << QStringLiteral("bcdefgh") << QStringLiteral("bcdef") + a;
}

// Keys past the 255th character do nothing: the caption keeps what was typed before, in order.
void TestTextPage::typingPastTheLimitKeepsTheText()
{
    QFETCH(QString, initial);
    QFETCH(int, cursor);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    auto project = makeProject(1);
    m_page->setProject(project.get());
    m_page->setItem(project->item(1));
    CTextEdit* editor = d()->textEditor->control();
    editor->setPlainText(initial);
    QTextCursor place = editor->textCursor();
    place.setPosition(cursor);
    editor->setTextCursor(place);
    // keyClicks sends one key per character, so each refused key is tested on its own, unlike
    // setPlainText above.
    QTest::keyClicks(editor, typed);
    QCOMPARE(editor->toPlainText(), stored);
    QCOMPARE(project->item(1)->text().text, stored);
}

void TestTextPage::spacesOnlyBecomeEmpty()
{
    auto project = makeProject(1);
    m_page->setProject(project.get());
    m_page->setItem(project->item(1));
    // Spaces and a line break store as an empty caption.
    d()->textEditor->control()->setPlainText(QStringLiteral("   \n  "));
    QCOMPARE(project->item(1)->text().text, QString());
}

void TestTextPage::savingOneSlideRestylesNeverSavedSlides()
{
    auto project = makeProject(4);
    ProjectItem* first = project->item(1);
    ProjectItem* saved = project->item(2);
    // Item 2 is marked changed with a font of its own: a saved slide that a later save must not
    // restyle.
    SlideText own = saved->text();
    own.font = QStringLiteral("Own");
    own.changed = true;
    saved->setText(own);
    // The title slide's caption is kept to show that saving a photo leaves it alone.
    const SlideText titleBefore = project->item(0)->text();

    m_page->setProject(project.get());
    m_page->setItem(first);
    setFont(QStringLiteral("DejaVu Sans"));
    emit d()->saveButton->clicked();
    // Saving a single slide asks no question.
    QCOMPARE(m_questions, 0);
    QVERIFY(first->text().changed);
    QCOMPARE(saved->text().font, QStringLiteral("Own"));
    // Items 3 and 4 were never saved: they take the new font but keep their own text and stay
    // unmarked.
    for (int i : {3, 4}) {
        QCOMPARE(project->item(i)->text().font, QStringLiteral("DejaVu Sans"));
        QCOMPARE(project->item(i)->text().text, QStringLiteral("s%1").arg(i));
        QVERIFY(!project->item(i)->text().changed);
    }
    QCOMPARE(project->item(0)->text().font, titleBefore.font);
    // The project default takes the style, with empty text and no changed mark.
    QCOMPARE(project->defaultText.font, QStringLiteral("DejaVu Sans"));
    QCOMPARE(project->defaultText.text, QString());
    QVERIFY(!project->defaultText.changed);

    // Item 1 is now saved as well, so a second save from item 3 restyles only item 4, the last
    // slide never saved.
    m_page->setItem(project->item(3));
    setFont(QStringLiteral("Later"));
    emit d()->saveButton->clicked();
    QCOMPARE(first->text().font, QStringLiteral("DejaVu Sans"));
    QCOMPARE(project->item(4)->text().font, QStringLiteral("Later"));
}

void TestTextPage::allSlidesSaveAsksFirst()
{
    auto project = makeProject(2);
    m_page->setProject(project.get());
    // setProject without setItem leaves the page editing all slides.
    QVERIFY(m_page->isEditingAllSlides());
    m_page->show();
    setFont(QStringLiteral("Refused"));
    // A refused question keeps the page open and writes the style nowhere, not even to the project
    // default.
    m_answer = false;
    emit d()->saveButton->clicked();
    QCOMPARE(m_questions, 1);
    QVERIFY(m_page->isVisible());
    for (int i : {1, 2})
        QVERIFY(project->item(i)->text().font != QStringLiteral("Refused"));
    QVERIFY(project->defaultText.font != QStringLiteral("Refused"));
}

void TestTextPage::allSlidesSaveReplacesTextsByToggle_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("texts kept") << false;
    QTest::newRow("texts replaced") << true;
}

void TestTextPage::allSlidesSaveReplacesTextsByToggle()
{
    QFETCH(bool, replace);
    auto project = makeProject(3);
    // Item 2 is marked changed, yet a save for all slides restyles it and clears the mark like the
    // rest.
    SlideText own = project->item(2)->text();
    own.changed = true;
    project->item(2)->setText(own);
    const SlideText titleBefore = project->item(0)->text();
    m_page->setProject(project.get());
    // In all-slides mode the text editor starts disabled, and only the replace toggle enables it.
    QVERIFY(!d()->replaceText->isChecked());
    QVERIFY(!d()->textEditor->control()->isEnabled());
    d()->replaceText->setCheckedAndEmit(replace);
    // QTRY_COMPARE retries, so the editor's state may follow the toggle after a delay.
    QTRY_COMPARE(d()->textEditor->control()->isEnabled(), replace);
    d()->textEditor->control()->setPlainText(QStringLiteral("Для всех"));
    setFont(QStringLiteral("Everyone"));
    emit d()->saveButton->clicked();
    QCOMPARE(m_questions, 1);
    for (int i : {1, 2, 3}) {
        QCOMPARE(project->item(i)->text().font, QStringLiteral("Everyone"));
        // The text changes on every photo only when replace is on; otherwise each photo keeps its
        // own caption.
        QCOMPARE(project->item(i)->text().text, replace ? QStringLiteral("Для всех") : QStringLiteral("s%1").arg(i));
        QVERIFY(!project->item(i)->text().changed);
    }
    // The title slide keeps both its font and its text.
    QCOMPARE(project->item(0)->text().font, titleBefore.font);
    QCOMPARE(project->item(0)->text().text, titleBefore.text);
}

void TestTextPage::escapeAfterTextOnlyEditSpreadsNothing()
{
    auto project = makeProject(2);
    m_page->setProject(project.get());
    m_page->setItem(project->item(1));
    m_page->show();
    // After a text-only edit, Escape keeps the typed text on this slide but neither marks it
    // changed nor spreads anything.
    d()->textEditor->control()->setPlainText(QStringLiteral("Новый"));
    QTest::keyClick(m_page.get(), Qt::Key_Escape);
    QTRY_VERIFY(m_page->isHidden());
    QCOMPARE(project->item(1)->text().text, QStringLiteral("Новый"));
    QVERIFY(!project->item(1)->text().changed);
    QCOMPARE(project->item(2)->text().text, QStringLiteral("s2"));

    // A style edit left by Escape is saved and spread.
    m_page->setItem(project->item(1));
    m_page->show();
    setFont(QStringLiteral("Escaped"));
    QTest::keyClick(m_page.get(), Qt::Key_Escape);
    QTRY_VERIFY(m_page->isHidden());
    // The style edit marks the slide changed, and item 2, never saved, takes its font.
    QVERIFY(project->item(1)->text().changed);
    QCOMPARE(project->item(2)->text().font, QStringLiteral("Escaped"));
}

void TestTextPage::cancelRestoresTitleCaptionAndBackground()
{
    auto project = makeProject(1);
    auto* title = dynamic_cast<ProjectItemFirst*>(project->item(0));
    QVERIFY(title);
    // Starting from background 0 makes the restore visible after cancel.
    title->setBgIndex(0);
    const SlideText before = title->text();
    m_page->setProject(project.get());
    m_page->setItem(title);
    // The background button is shown for the title slide; for a colour slide it is hidden, as
    // checked below.
    QVERIFY(!d()->startBackground->isHidden());

    // A dark background switches the text colour to the one that suits it.
    m_pick.index = 5;
    // The picker stub returns 1 with index 5, and the page applies it to the slide, the text
    // colour and the button text.
    emit d()->startBackground->control()->clicked();
    QCOMPARE(title->bgIndex(), 5);
    QCOMPARE(d()->textColor->control()->color(), QColor(backgroundTextColorName(5)));
    QCOMPARE(title->text().text_color, QColor(backgroundTextColorName(5)));
    QCOMPARE(d()->startBackground->control()->text(), QColor(backgroundColorName(5)).name());

    // A picker result of 0 keeps background 5 even though m_pick has changed to 9.
    m_pickerResult = 0;
    m_pick.index = 9;
    emit d()->startBackground->control()->clicked();
    QCOMPARE(title->bgIndex(), 5);

    // Cancel undoes the background, the text colour it brought and the caption.
    emit d()->cancelButton->clicked();
    QCOMPARE(title->bgIndex(), 0);
    QCOMPARE(title->text().text_color, before.text_color);
    QCOMPARE(title->text().text, before.text);
}

// A colour slide keeps its own background on cancel, even after the title slide was edited.
void TestTextPage::cancelKeepsColourSlideBackground()
{
    auto project = makeProject(0);
    ProjectItemColor* colour = ProjectFile::createColorItem(7, 1000, 0);
    project->insertItems({colour}, 1);
    auto* title = dynamic_cast<ProjectItemFirst*>(project->item(0));
    title->setBgIndex(3);
    m_page->setProject(project.get());
    m_page->setItem(title);
    // The title slide's 3 was set before editing, so this cancel has nothing to undo.
    emit d()->cancelButton->clicked();

    m_page->setItem(colour);
    // The background button stays hidden for a colour slide.
    QVERIFY(d()->startBackground->isHidden());
    d()->textEditor->control()->setPlainText(QStringLiteral("Цвет"));
    emit d()->cancelButton->clicked();
    // Cancel brings back the colour slide's own background 7 and its empty caption, and the title
    // slide's 3 is untouched.
    QCOMPARE(colour->bgIndex(), 7);
    QCOMPARE(colour->text().text, QString());
    QCOMPARE(title->bgIndex(), 3);
}

void TestTextPage::cancelShowsTheSlideAsItIs_data()
{
    QTest::addColumn<int>("slide");
    QTest::addColumn<QString>("caption");
    QTest::newRow("photo without a caption") << 1 << QString();
    QTest::newRow("photo with its own caption") << 1 << QStringLiteral("Своя");
    QTest::newRow("title slide") << 0 << QStringLiteral("Моё слайд-шоу");
}

// The preview drops what was typed: it shows the slide as the still of an unchanged slide shows.
void TestTextPage::cancelShowsTheSlideAsItIs()
{
    QFETCH(int, slide);
    QFETCH(QString, caption);
    QTemporaryDir dir;
    auto project = makeProject(0);
    // addPhoto inserts at index 1, so slide 1 is the photo and slide 0 the title slide.
    QVERIFY(addPhoto(project.get(), dir));
    ProjectItem* item = project->item(slide);
    SlideText text = item->text();
    text.text = caption;
    item->setText(text);
    m_page->setProject(project.get());
    m_page->setItem(item);
    QSignalSpy previews(m_page.get(), &TextPage::previewChanged);
    // Typed and taken back: the slide as it is.
    d()->textEditor->control()->setPlainText(caption + QStringLiteral("x"));
    d()->textEditor->control()->setPlainText(caption);
    // Two previews, one for each edit; the second, with the caption as it was, is the reference
    // image.
    QCOMPARE(previews.count(), 2);
    const QImage asItIs = previews.last().at(0).value<QImage>();

    d()->textEditor->control()->setPlainText(QStringLiteral("Первая строка\nвторая строка"));
    QVERIFY(previews.last().at(0).value<QImage>() != asItIs);
    emit d()->cancelButton->clicked();
    QCOMPARE(item->text().text, caption);
    // Cancel emits once more, four in all, and that last preview equals the reference.
    QCOMPARE(previews.count(), 4);
    QCOMPARE(previews.last().at(0).value<QImage>(), asItIs);
}

void TestTextPage::previewFitsResolution_data()
{
    QTest::addColumn<QSize>("resolution");
    QTest::addColumn<QSize>("picture");
    // The preview keeps the project's aspect ratio within a box the data show as 460 wide and 277
    // tall: 1000x1000 gives 277x277, 4000x1000 gives 460x115, and 1080x1920 gives 155x277 (277 ×
    // 1080 / 1920 ≈ 155.8, cut to 155).
    QTest::newRow("square") << QSize(1000, 1000) << QSize(277, 277);
    QTest::newRow("wide") << QSize(4000, 1000) << QSize(460, 115);
    QTest::newRow("tall") << QSize(1080, 1920) << QSize(155, 277);
}

void TestTextPage::previewFitsResolution()
{
    QFETCH(QSize, resolution);
    QFETCH(QSize, picture);
    QTemporaryDir dir;
    auto project = makeProject(0);
    QVERIFY(addPhoto(project.get(), dir));
    project->resolution = Resolution(resolution.width(), resolution.height());
    m_page->setProject(project.get());
    QSignalSpy previews(m_page.get(), &TextPage::previewChanged);
    d()->textEditor->control()->setPlainText(QStringLiteral("Все"));
    // In all-slides mode an edit emits no preview; only after setItem does an edit produce one.
    QCOMPARE(previews.count(), 0);
    m_page->setItem(project->item(1));
    d()->textEditor->control()->setPlainText(QStringLiteral("Один"));
    QCOMPARE(previews.count(), 1);
    QCOMPARE(previews.at(0).at(0).value<QImage>().size(), picture);
}

void TestTextPage::newAnimationPlaysForOneSlideOnly()
{
    auto project = makeProject(2);
    m_page->setProject(project.get());
    QSignalSpy plays(m_page.get(), &TextPage::transitionChanged);
    const QVector<int> ids = d()->animation->control()->ids();
    // At least three ids are needed, since ids 1 and 2 are used below.
    QVERIFY(ids.size() > 2);
    d()->animation->control()->setTransition(TransitionType(ids.at(1)));
    // In all-slides mode the transition is stored on the page's item, but transitionChanged is not
    // emitted.
    QCOMPARE(plays.count(), 0);
    QCOMPARE(m_page->item()->text().transition, ids.at(1));

    m_page->setItem(project->item(2));
    d()->animation->control()->setTransition(TransitionType(ids.at(2)));
    QCOMPARE(plays.count(), 1);
    // For a single slide it is emitted once, with the slide index 2, the project's number text for
    // that slide and true.
    QCOMPARE(plays.at(0).at(0).toInt(), 2);
    QCOMPARE(plays.at(0).at(1).toString(), project->itemNumberText(project->item(2)));
    QCOMPARE(plays.at(0).at(2).toBool(), true);
    QCOMPARE(project->item(2)->text().transition, ids.at(2));
}

void TestTextPage::projectDefaultCaptionStartsAllSlides()
{
    auto first = makeProject(1);
    first->defaultText.font = QStringLiteral("First");
    auto second = makeProject(1);
    second->defaultText.font = QStringLiteral("Second");
    m_page->setProject(first.get());
    // The font control starts from each project's default caption style, also when a second
    // project replaces the first.
    QCOMPARE(d()->font->control()->family(), QStringLiteral("First"));
    m_page->setProject(second.get());
    QCOMPARE(d()->font->control()->family(), QStringLiteral("Second"));
    // The back button's text depends on the mode: one text for all slides, one formatted with the
    // slide number for a photo, and another for the title slide.
    QCOMPARE(d()->backButton->text(), interfaceText(123));
    m_page->setItem(second->item(1));
    QCOMPARE(d()->backButton->text(), interfaceText(124).arg(second->itemNumberText(second->item(1))));
    m_page->setItem(second->item(0));
    QCOMPARE(d()->backButton->text(), interfaceText(122));
}

TY_UI_TEST_MAIN(TestTextPage)
#include "tst_textpage.moc"
