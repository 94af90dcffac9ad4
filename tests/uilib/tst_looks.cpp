/*
 * Checks how Cpalette styles widgets: button looks by kind, the spin box look, label text by kind,
 * and the check box, radio and toggle icon looks. Table-driven tests list the expected colours,
 * margins, sizes and fonts for each kind. Each test applies the palette to an object and then
 * compares the result. Button looks are applied both to a CButtonDraw that has an owner widget and
 * to one without, so size limits and the cursor can only show up on the owner. initTestCase must
 * run first, since it needs a CSystemTools instance and writes the SVG icon that the icon tests
 * pass in.
 */
#include "support/UiTestSupport.h"

#include "uilib/shell/CSystemTools.h"
#include "uilib/style/CAnimationIcon.h"
#include "uilib/style/CButtonDraw.h"
#include "uilib/style/CIcon.h"
#include "uilib/style/CSpinBoxDraw.h"
#include "uilib/style/ColorUtils.h"
#include "uilib/style/Cpalette.h"

#include <QLabel>
#include <QSpinBox>
#include <QWidget>

// Lets QMargins be stored in QTest data columns and read back with QFETCH, which the buttonKinds
// and styleText tables depend on.
Q_DECLARE_METATYPE(QMargins)

namespace {

// Expected colours shared by the data tables; Hover is black with an alpha of 24 out of 255, a
// translucent overlay rather than a solid colour.
const QColor Grey(0x656565);
const QColor Ink(0x2C2B30);
const QColor Light(0xF4F4F4);
const QColor Hover(0, 0, 0, 24);
const QColor Clear(Qt::transparent);

// Only the toggle's track colour differs.
class GreenTrackPalette : public Cpalette
{
public:
    using Cpalette::Cpalette;
    // Returning pure green for role 21 and deferring every other role lets trackFollowsColor21 see
    // that the toggle track is read through color(21) and is not fixed.
    QColor color(int role) const override { return role == 21 ? QColor(Qt::green) : Cpalette::color(role); }
};

// Joins a real QSpinBox to the CSpinBoxDraw look by passing this, so styleSpinBox can reach both
// the widget's palette and height and the draw object's colours and arrows.
class LookSpin : public QSpinBox, public CSpinBoxDraw
{
public:
    LookSpin()
        : CSpinBoxDraw(this)
    {
    }
};

// Builds equal margins on all four sides, e.g. uniform(1) gives QMargins(1, 1, 1, 1) for a
// one-pixel border.
QMargins uniform(int width)
{
    return QMargins(width, width, width, width);
}

} // namespace

class TestLooks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void buttonKinds_data();
    void buttonKinds();
    void otherKindsOnlySetTheIcon_data();
    void otherKindsOnlySetTheIcon();
    void checkBoxKeepsGivenIcon();
    void layoutAndSpacing();
    void boxLookForAnySpinKind();
    void styleText_data();
    void styleText();
    void animatedIconLooks();
    void trackFollowsColor21();

private:
    // A single palette built with a null argument and used by most tests, so each test styles its
    // own fresh object rather than relying on earlier results.
    Cpalette m_palette{nullptr};
    QString m_iconPath;
    // Holds the icon SVG on disk for the whole run; m_iconPath points into it, so the directory
    // must outlive every test.
    QTemporaryDir m_dir;
};

void TestLooks::initTestCase()
{
    // The application's style set-up registers the animated icons.
    QVERIFY(CSystemTools::instance());
    QVERIFY(m_dir.isValid());
    // A 12-pixel green square SVG stands for an icon given by the caller; an empty path means
    // writing it failed.
    m_iconPath = writeSquareSvg(m_dir.filePath(QStringLiteral("given.svg")), 12, "#00ff00");
    QVERIFY(!m_iconPath.isEmpty());
}

void TestLooks::buttonKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("backgroundHovered");
    QTest::addColumn<QColor>("border");
    QTest::addColumn<QMargins>("widths");
    QTest::addColumn<int>("radius");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QMargins>("padding");
    QTest::addColumn<QSize>("arrow");
    QTest::addColumn<QColor>("arrowColor");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("maximum");
    QTest::addColumn<bool>("arrowCursor");

    // A default QColor is invalid, so rows using none expect the kind to leave that colour unset;
    // free is Qt's default maximum size, meaning no upper limit.
    const QColor none;
    const QMargins zero;
    const QSize free(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QSize noArrow(0, 0);
    QTest::newRow("11") << 11 << Grey << Hover << none << zero << 0 << Light << QMargins(16, 4, 16, 4) << noArrow << none
                  << QSize(92, 36) << free << false;
    QTest::newRow("12") << 12 << none << none << none << zero << 0 << Grey << zero << noArrow << none << QSize(0, 0) << free
                  << false;
    QTest::newRow("13") << 13 << none << none << none << zero << 0 << Ink << zero << noArrow << none << QSize(0, 0) << free
                  << false;
    QTest::newRow("14") << 14 << none << none << none << zero << 0 << Ink << zero << noArrow << none << QSize(0, 0) << free
                  << false;
    QTest::newRow("15") << 15 << none << none << none << zero << 0 << Ink << zero << noArrow << none << QSize(0, 0) << free
                  << false;
    QTest::newRow("16") << 16 << Clear << Hover << none << zero << 0 << Ink << QMargins(12, 4, 12, 4) << noArrow << none
                  << QSize(0, 0) << free << false;
    QTest::newRow("17") << 17 << Clear << Hover << none << zero << 0 << Ink << QMargins(12, 4, 12, 4) << QSize(5, 8) << Ink
                  << QSize(0, 0) << free << false;
    QTest::newRow("18") << 18 << QColor(Qt::white) << QColor(Qt::white) << QColor(0xE2E2E2) << uniform(1) << 0 << Ink
                  << QMargins(8, 0, 8, 0) << QSize(8, 5) << QColor(0xE2E2E2) << QSize(0, 24) << free << false;
    QTest::newRow("19") << 19 << Clear << Hover << Clear << zero << 0 << Ink << QMargins(9, 1, 9, 1) << QSize(8, 5) << Clear
                  << QSize(0, 0) << free << false;
    QTest::newRow("20") << 20 << Grey << Hover << none << zero << 0 << Light << QMargins(16, 4, 16, 4) << noArrow << none
                  << QSize(92, 36) << free << false;
    QTest::newRow("21") << 21 << Grey << Hover << none << zero << 0 << Light << QMargins(16, 4, 16, 4) << noArrow << none
                  << QSize(92, 36) << free << false;
    // Kinds 22 to 24 share one look that fixes the owner at exactly 48x32; each row name is also
    // turned into the kind with toInt.
    for (const char* name : {"22", "23", "24"}) {
        QTest::newRow(name) << QByteArray(name).toInt() << Clear << Hover << none << zero << 0 << Ink << zero << noArrow << none
                                            << QSize(48, 32) << QSize(48, 32) << false;
    }
    // Kind 25 matches 22 to 24 except for its own hover colour.
    QTest::newRow("25") << 25 << Clear << QColor(0xE81123) << none << zero << 0 << Ink << zero << noArrow << none
                  << QSize(48, 32) << QSize(48, 32) << false;
    // The only row expecting a cursor: width fixed at 24, height unbounded, and an arrow cursor
    // set on the owner.
    QTest::newRow("26") << 26 << none << none << none << zero << 0 << Grey << zero << noArrow << none << QSize(24, 0)
                  << QSize(24, QWIDGETSIZE_MAX) << true;
    // The only row with a non-zero corner radius, 6 on every corner.
    QTest::newRow("28") << 28 << Grey << Hover << Grey << uniform(1) << 6 << Light << QMargins(8, 4, 8, 4) << noArrow << none
                  << QSize(0, 0) << free << false;
}

void TestLooks::buttonKinds()
{
    QFETCH(int, kind);
    QFETCH(QColor, background);
    QFETCH(QColor, backgroundHovered);
    QFETCH(QColor, border);
    QFETCH(QMargins, widths);
    QFETCH(int, radius);
    QFETCH(QColor, text);
    QFETCH(QMargins, padding);
    QFETCH(QSize, arrow);
    QFETCH(QColor, arrowColor);
    QFETCH(QSize, minimum);
    QFETCH(QSize, maximum);
    QFETCH(bool, arrowCursor);

    QWidget owner;
    // The owned button can pass size limits and the cursor on to its widget; the ownerless one
    // shows that styleButton still sets the same draw properties with no widget at all.
    CButtonDraw owned(&owner);
    CButtonDraw ownerless(nullptr);
    for (CButtonDraw* button : {&owned, &ownerless}) {
        m_palette.styleButton(button, kind, QString());
        QCOMPARE(button->backgroundColors().normal, background);
        QCOMPARE(button->backgroundColors().hovered, backgroundHovered);
        QCOMPARE(button->borderColors().normal, border);
        QCOMPARE(button->borderWidths(), widths);
        // The single radius from the table is expected on all four corners.
        QCOMPARE(button->radius(), (CPanelDraw::Radii{radius, radius, radius, radius}));
        QCOMPARE(button->textColors().normal, text);
        QCOMPARE(button->padding(), padding);
        QCOMPARE(button->firstArrow().size, arrow);
        QCOMPARE(button->arrowColors().normal, arrowColor);
        // No kind in the table sets a second arrow.
        QCOMPARE(button->secondArrow().size, QSize(0, 0));
    }
    QCOMPARE(owner.minimumSize(), minimum);
    QCOMPARE(owner.maximumSize(), maximum);
    // WA_SetCursor stays false unless a cursor was set explicitly, so this also shows that the
    // other kinds leave the cursor alone.
    QCOMPARE(owner.testAttribute(Qt::WA_SetCursor), arrowCursor);
    if (arrowCursor)
        QCOMPARE(owner.cursor().shape(), Qt::ArrowCursor);
}

void TestLooks::otherKindsOnlySetTheIcon_data()
{
    QTest::addColumn<int>("kind");
    // Kinds with no button look, including a negative, zero, and numbers between the styled kinds.
    for (int kind : {-1, 0, 10, 27, 29, 40})
        QTest::addRow("%d", kind) << kind;
}

void TestLooks::otherKindsOnlySetTheIcon()
{
    QFETCH(int, kind);
    QWidget owner;
    CButtonDraw button(&owner);
    const QFont font = owner.font();
    // Only the icon path should change; the checks below confirm that colours stay invalid,
    // margins and spacing stay zero, there are no arrows, and the owner's size and font are
    // untouched.
    m_palette.styleButton(&button, kind, m_iconPath);
    QCOMPARE(button.icon()->path(), m_iconPath);
    QVERIFY(!button.backgroundColors().normal.isValid());
    QVERIFY(!button.textColors().normal.isValid());
    QCOMPARE(button.padding(), QMargins());
    QCOMPARE(button.borderWidths(), QMargins());
    QCOMPARE(button.spacing(), 0);
    QVERIFY(!button.hasArrows());
    QCOMPARE(owner.minimumSize(), QSize(0, 0));
    // The font was captured before styling, so any font change would show here.
    QCOMPARE(owner.font(), font);
}

void TestLooks::checkBoxKeepsGivenIcon()
{
    CButtonDraw given(nullptr);
    // A given icon path wins even for kind 13, which otherwise supplies its own icon.
    m_palette.styleButton(&given, 13, m_iconPath);
    QCOMPARE(given.icon()->path(), m_iconPath);
    // Without a given icon the check box, radio and toggle take their own; other kinds keep theirs.
    CButtonDraw plain(nullptr);
    m_palette.styleButton(&plain, 13, QString());
    QCOMPARE(plain.icon()->path(), QStringLiteral("CheckBoxIcon1"));
    // The check box's own icon is not recoloured, unlike kind 12 in layoutAndSpacing.
    QVERIFY(!plain.isIconRecolored());
    // Restyling the same object replaces the icon each time, so the kind-13 icon does not stay for
    // kind 14 or 15.
    m_palette.styleButton(&plain, 14, QString());
    QCOMPARE(plain.icon()->path(), QStringLiteral("RadioIcon1"));
    m_palette.styleButton(&plain, 15, QString());
    QCOMPARE(plain.icon()->path(), QStringLiteral("ToggleIcon1"));
    CButtonDraw kept(nullptr);
    m_palette.styleButton(&kept, 11, m_iconPath);
    // For kind 11, a later call with an empty path keeps the icon set earlier instead of clearing
    // it.
    m_palette.styleButton(&kept, 11, QString());
    QCOMPARE(kept.icon()->path(), m_iconPath);
}

void TestLooks::layoutAndSpacing()
{
    CButtonDraw button(nullptr);
    // The same object is restyled three times, so each group of checks only covers properties that
    // the kind just applied sets.
    m_palette.styleButton(&button, 13, QString());
    QCOMPARE(button.spacing(), 8);
    QCOMPARE(button.textAlignment(), Qt::AlignLeft | Qt::AlignVCenter);
    m_palette.styleButton(&button, 16, QString());
    QCOMPARE(button.layoutMode(), 1);
    // Secondary text is Ink at 57% alpha, built with colorWithAlpha.
    QCOMPARE(button.secondaryTextColors().normal, colorWithAlpha(Ink, 0.57));
    m_palette.styleButton(&button, 12, QString());
    QVERIFY(button.isIconRecolored());
}

void TestLooks::boxLookForAnySpinKind()
{
    // 36 is the one kind with arrows; 5 and -1 show that any other kind, even an unknown one,
    // still gets the box look.
    for (int kind : {36, 5, -1}) {
        LookSpin spin;
        m_palette.styleSpinBox(&spin, kind);
        QCOMPARE(spin.backgroundColors().normal, QColor(Qt::white));
        QCOMPARE(spin.backgroundColors().disabled, QColor(0xF4F4F4));
        QCOMPARE(spin.borderColors().normal, QColor(0xE2E2E2));
        QCOMPARE(spin.borderWidths(), uniform(1));
        QCOMPARE(spin.minimumHeight(), 24);
        QCOMPARE(spin.palette().color(QPalette::Active, QPalette::Text), Ink);
        const bool arrows = kind == 36;
        // With arrows the right padding is 0 instead of 8.
        QCOMPARE(spin.padding(), arrows ? QMargins(8, 0, 0, 0) : QMargins(8, 0, 8, 0));
        QCOMPARE(spin.upArrow()->hasArrows(), arrows);
        QCOMPARE(spin.downArrow()->hasArrows(), arrows);
        if (arrows) {
            QCOMPARE(spin.upArrow()->firstArrow().direction, Qt::UpArrow);
            QCOMPARE(spin.downArrow()->firstArrow().direction, Qt::DownArrow);
            // The arrow colours come from the palette's colour set 6, so changing that set also
            // changes the arrows.
            QCOMPARE(spin.upArrow()->arrowColors(), m_palette.colorSet(6));
        }
    }
}

void TestLooks::styleText_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("weight");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QMargins>("margins");
    // Defaults are read from an unstyled QLabel, so rows for kinds that leave size or alignment
    // alone match whatever the platform gives.
    const QLabel plain;
    const int alignment = int(plain.alignment());
    const int size = plain.font().pixelSize();
    // An invalid expected colour means the foreground must stay as it was before styling.
    QTest::newRow("-1") << -1 << QColor() << size << int(QFont::Normal) << alignment << false << QMargins();
    QTest::newRow("0") << 0 << QColor() << size << int(QFont::Normal) << alignment << false << QMargins();
    QTest::newRow("5") << 5 << Ink << size << int(QFont::Normal) << alignment << false << QMargins();
    // Kind 7 expects QFont's default pixel size rather than the label's own.
    QTest::newRow("7") << 7 << Ink << QFont().pixelSize() << int(QFont::Normal) << alignment << false << QMargins();
    // Alignments are compared as raw Qt::Alignment int values.
    QTest::newRow("8") << 8 << QColor(0xFF373A) << 12 << int(QFont::Normal) << 0xA4 << false << QMargins();
    QTest::newRow("9") << 9 << Ink << size << int(QFont::Normal) << alignment << true << QMargins();
    QTest::newRow("27") << 27 << Ink << 12 << int(QFont::Bold) << 0x21 << false << QMargins(8, 4, 8, 4);
}

void TestLooks::styleText()
{
    QFETCH(int, kind);
    QFETCH(QColor, color);
    QFETCH(int, pixelSize);
    QFETCH(int, weight);
    QFETCH(int, alignment);
    QFETCH(bool, wrap);
    QFETCH(QMargins, margins);
    QLabel label;
    const QColor before = label.palette().color(label.foregroundRole());
    m_palette.styleText(&label, kind);
    // When the row expects no colour, compares against the colour read before styling.
    QCOMPARE(label.palette().color(label.foregroundRole()), color.isValid() ? color : before);
    QCOMPARE(label.font().pixelSize(), pixelSize);
    QCOMPARE(label.font().weight(), weight);
    QCOMPARE(int(label.alignment()), alignment);
    QCOMPARE(label.wordWrap(), wrap);
    QCOMPARE(label.contentsMargins(), margins);
    // Only these two kinds are expected to set a font family.
    if (kind == 8 || kind == 27)
        QCOMPARE(label.font().family(), QStringLiteral("Tahoma"));
}

void TestLooks::animatedIconLooks()
{
    CAnimationIcon::CheckBoxIcon check;
    m_palette.styleAnimationIcon(&check);
    QCOMPARE(check.defaultSize(), QSize(18, 18));
    QCOMPARE(check.borderWidth(), 1);
    QCOMPARE(check.cornerRadius(), 2);
    QCOMPARE(check.markWidth(), 1.4);
    // The check mark path is expected to have exactly three elements.
    QCOMPARE(check.markPath().elementCount(), 3);
    QCOMPARE(check.markColors().checkedNormal, QColor(Qt::white));
    QCOMPARE(check.borderColors().normal, QColor(0xE2E2E2));

    CAnimationIcon::RadioIcon radio;
    m_palette.styleAnimationIcon(&radio);
    QCOMPARE(radio.dotInset(), 5);
    QCOMPARE(radio.dotColors().checkedNormal, QColor(Qt::white));
    // The dot's disabled colour is left invalid.
    QVERIFY(!radio.dotColors().disabled.isValid());

    // Any other icon is left alone.
    CIconNone none;
    m_palette.styleAnimationIcon(&none);
    // A null icon must be accepted.
    m_palette.styleAnimationIcon(nullptr);
    // An icon of another type keeps its invalid default size.
    QCOMPARE(none.defaultSize(), QSize());
}

void TestLooks::trackFollowsColor21()
{
    GreenTrackPalette palette(nullptr);
    CAnimationIcon::ToggleIcon toggle;
    palette.styleAnimationIcon(&toggle);
    QCOMPARE(toggle.defaultSize(), QSize(28, 18));
    QCOMPARE(toggle.knobInset(), 3);
    QCOMPARE(toggle.trackColors().normal, QColor(Qt::green));
    // Both disabled track states use the role-21 colour at 60% alpha.
    QCOMPARE(toggle.trackColors().disabled, colorWithAlpha(Qt::green, 0.6));
    QCOMPARE(toggle.trackColors().checkedDisabled, colorWithAlpha(Qt::green, 0.6));
    QCOMPARE(toggle.knobColors().normal, QColor(Qt::white));
    // Restyling the same toggle with the default palette overwrites the track, so the colour is
    // read on each call rather than kept from the first palette.
    m_palette.styleAnimationIcon(&toggle);
    QCOMPARE(toggle.trackColors().normal, Grey);
}

TY_UI_TEST_MAIN(TestLooks)
#include "tst_looks.moc"
