/*
 * Tests the application's palettes (light Style, a dark subclass of it, and TyStyle) against the
 * base Cpalette. It covers colour roles, metrics, and how each style call sets up buttons, panels,
 * labels, windows, sliders, inputs, scroll areas and animated icons. Most tests build a palette
 * with a null parent, style a fresh control, and compare the result with literal values or with
 * the same call under Style. Data slots feed their paired test slots row by row, and makePalette
 * turns a Variant number into a palette. scrollAreaLook briefly makes TyStyle the current palette
 * of the shared CStyle and sets the previous one back by name.
 */
#include "support/UiTestSupport.h"

#include "pages/Style.h"
#include "pages/TyStyle.h"
#include "resources/Resources.h"
#include "uilib/controls/CBorder.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CDialog.h"
#include "uilib/controls/CLinEdit.h"
#include "uilib/controls/CPanel.h"
#include "uilib/controls/CProgressBar.h"
#include "uilib/controls/CScrollArea.h"
#include "uilib/controls/CScrollBar.h"
#include "uilib/controls/CSlider.h"
#include "uilib/controls/CSpinBox.h"
#include "uilib/controls/CTextEdit.h"
#include "uilib/controls/CTitleBar.h"
#include "uilib/controls/CWidgetIcon.h"
#include "uilib/controls/CWindowMenu.h"
#include "uilib/shell/CSystemTools.h"
#include "uilib/style/CAnimationIcon.h"
#include "uilib/style/CIcon.h"
#include "uilib/style/CIconRepo.h"
#include "uilib/style/CShadowBackdrop.h"
#include "uilib/style/CShadowEffect.h"
#include "uilib/style/CStyle.h"

#include <QBoxLayout>
#include <QLabel>

#include <memory>

// Lets QMargins serve as a QTest data column, which floatingPanels_data needs for its expected
// shadow padding.
Q_DECLARE_METATYPE(QMargins)

namespace {

// Style on a dark look, as a palette answering isDark() would give it.
class DarkStyle : public Style
{
public:
    using Style::Style;
    // Only isDark changes here, yet roles_data expects this variant to differ from light Style on
    // roles 1, 2, 3, 1013, 1016 and 1019, so Style picks those colours by asking isDark.
    bool isDark() const override { return true; }
};

// The values 0, 1 and 2 are stored as plain ints in data columns and also index the
// expected-colour and name arrays in roles_data, so their order must match those arrays.
enum Variant { LightStyle, DarkStyleVariant, TyStyleVariant };

std::unique_ptr<Cpalette> makePalette(int variant)
{
    // Any value other than the first two, out-of-range ones included, yields a TyStyle; the
    // returned pointer alone owns the parentless palette.
    switch (variant) {
    case LightStyle: return std::make_unique<Style>(nullptr);
    case DarkStyleVariant: return std::make_unique<DarkStyle>(nullptr);
    default: return std::make_unique<TyStyle>(nullptr);
    }
}

// A button without a look of its own, so that only the palette under test styles it.
std::unique_ptr<CButton> bareButton()
{
    return std::make_unique<CButton>(-1, nullptr);
}

// Compares every look property the palettes set on a button, one QCOMPARE each. On the first
// mismatch QCOMPARE returns from this helper and marks the running test failed; aliasKinds calls
// it last, so no later check is skipped.
void compareButtons(CButton& a, CButton& b)
{
    QCOMPARE(a.minimumHeight(), b.minimumHeight());
    QCOMPARE(a.maximumHeight(), b.maximumHeight());
    QCOMPARE(a.textFont(), b.textFont());
    QCOMPARE(a.padding(), b.padding());
    QCOMPARE(a.backgroundColors(), b.backgroundColors());
    QCOMPARE(a.borderColors(), b.borderColors());
    QCOMPARE(a.textColors(), b.textColors());
    QCOMPARE(a.borderWidths(), b.borderWidths());
    QCOMPARE(a.radius(), b.radius());
}

} // namespace

class TestAppStyle : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test slot, so every test below finds the slideshow resources
    // already set up.
    void initTestCase() { initSlideshowResources(); }
    void names();
    void roles_data();
    void roles();
    void unknownValuesGoToTheBase();
    void metrics_data();
    void metrics();
    void progressBarSheet();
    void aliasKinds_data();
    void aliasKinds();
    void outlinedButtonUnderTyStyle();
    void accentReachesStyleLooks();
    void textEditKinds();
    void floatingPanels_data();
    void floatingPanels();
    void textKinds_data();
    void textKinds();
    void roundButtonFollowsWidth();
    void checkableKinds_data();
    void checkableKinds();
    void tallLinkButtonIsNotFixed();
    void dialogLook();
    void mainWindowLook();
    void sliderLook();
    void popupSliderTrackShows();
    void playButtonShowsPauseWhenChecked();
    void inputLooks();
    void scrollAreaLook();
    void animatedIcons();
    void libraryKindsKeepBaseLook();
};

void TestAppStyle::names()
{
    const TyStyle ty(nullptr);
    const Style style(nullptr);
    // Style reports the base palette's name rather than one of its own, while TyStyle has its own
    // name and an empty baseName.
    QCOMPARE(ty.name(), QStringLiteral("TyStyle"));
    QCOMPARE(style.name(), QStringLiteral("Cpalette"));
    QVERIFY(ty.baseName().isEmpty());
    // TyStyle is dark by itself, while Style needs the DarkStyle override above to turn dark.
    QVERIFY(ty.isDark());
    QVERIFY(!style.isDark());
}

void TestAppStyle::roles_data()
{
    // Three columns: which palette to build (a Variant value), the colour role, and the colour
    // that palette must return for it.
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("role");
    QTest::addColumn<QColor>("expected");
    const QColor white(Qt::white);
    // Light Style, dark Style, TyStyle.
    const struct
    {
        int role;
        // Expected colours per palette, in the order of the Variant enum; the fromRgbF rows carry
        // a fractional alpha.
        QColor light, dark, ty;
    } rows[] = {
        {0, QColor(0x0B96DB), QColor(0x0B96DB), QColor(0x009FAD)},
        {1, QColor(0xD6D6D6), QColor(0x4F4F4F), QColor(0x3C3D3F)},
        {2, QColor(0xFFFFFF), QColor(0x2B2B2B), QColor(0x1C1D1E)},
        {17, white, white, white},
        {18, QColor(0x0B96DB), QColor(0x0B96DB), QColor(0x2DCFDE)},
        {1013, QColor(0xD6D6D6), QColor(0x4F4F4F), QColor(0x4F4F4F)},
        {1018, QColor(0x656565), QColor(0x656565), QColor(0x2C2D2E)},
        // The text colour, and under TyStyle the secondary one (white at 0.57).
        {1019, QColor(0x2C2B30), white, QColor::fromRgbF(1, 1, 1, 0.57)},
        {3, QColor::fromRgbF(0, 0, 0, 0.2), QColor::fromRgbF(1, 1, 1, 0.12), QColor::fromRgbF(1, 1, 1, 0.12)},
        {1016, QColor::fromRgbF(0, 0, 0, 0.2), QColor::fromRgbF(0, 0, 0, 0.6), QColor::fromRgbF(0, 0, 0, 0.6)},
        {1002, QColor::fromRgbF(0x0B / 255.0, 0x96 / 255.0, 0xDB / 255.0, 0.15),
         QColor::fromRgbF(0x0B / 255.0, 0x96 / 255.0, 0xDB / 255.0, 0.15),
         QColor::fromRgbF(0, 0x9F / 255.0, 0xAD / 255.0, 0.15)},
    };
    // Each table row becomes three test rows, one per palette, named like "17 TyStyle", so a
    // failure names both the role and the palette.
    for (const auto& row : rows) {
        const QColor expected[] = {row.light, row.dark, row.ty};
        const char* names[] = {"Style", "dark Style", "TyStyle"};
        for (int variant = 0; variant < 3; ++variant) {
            QTest::addRow("%d %s", row.role, names[variant]) << variant << row.role << expected[variant];
        }
    }
}

void TestAppStyle::roles()
{
    QFETCH(int, variant);
    QFETCH(int, role);
    QFETCH(QColor, expected);
    const auto palette = makePalette(variant);
    // color is reached through the Cpalette pointer, so the subclass that makePalette built
    // answers.
    const QColor actual = palette->color(role);
    // rgb() drops alpha, so colour and alpha are compared separately at 8 bits each; a fractional
    // alpha then only has to round to the same byte, e.g. 0.57 × 255 = 145.35 gives 145.
    QCOMPARE(actual.rgb(), expected.rgb());
    QCOMPARE(actual.alpha(), expected.alpha());
}

void TestAppStyle::unknownValuesGoToTheBase()
{
    // A bare Cpalette gives the reference answers that TyStyle must fall back to for ids it does
    // not handle.
    const Cpalette base(nullptr);
    const TyStyle ty(nullptr);
    QCOMPARE(ty.color(20), base.color(20));
    // Neither palette defines role 1020, so the fallback yields an invalid colour rather than some
    // default.
    QVERIFY(!ty.color(1020).isValid());
    QCOMPARE(ty.metric(29), base.metric(29));
    // An alias of the base follows the override: metric 3 is metric 0.
    QCOMPARE(ty.metric(3), 0);
    QCOMPARE(ty.colorSet(8), base.colorSet(8));
    QCOMPARE(ty.margins(4), base.margins(4));
    QCOMPARE(ty.titleBarIcon(1), base.titleBarIcon(1));
    // Unlike icon 1, title bar icon 13 is TyStyle's own.
    QCOMPARE(ty.titleBarIcon(13), QStringLiteral(":/titlebar-close.svg"));
    QCOMPARE(ty.arrowStyle(0).size, base.arrowStyle(0).size);
    // For arrow style 0 only the size must match the base; for 1001 only TyStyle's direction is
    // checked.
    QCOMPARE(ty.arrowStyle(1001).direction, Qt::UpArrow);
}

void TestAppStyle::metrics_data()
{
    // Each row gives a metric id with its Style value and its TyStyle value; the row names only
    // describe and play no part in the checks.
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("ty");
    QTest::newRow("corner radius of controls") << 19 << 4 << 8;
    QTest::newRow("corner radius of panels") << 23 << 4 << 8;
    // These numbers reappear in the look tests: weights 57/63 and outline widths 1/2 on kind 1003
    // buttons, and radius 8 on the kind 1009 button.
    QTest::newRow("main-button weight") << 1002 << 57 << 63;
    QTest::newRow("outline width") << 1001 << 1 << 2;
    QTest::newRow("shadow blur") << 1 << 48 << 48;
}

void TestAppStyle::metrics()
{
    QFETCH(int, id);
    QFETCH(int, style);
    QFETCH(int, ty);
    // Each palette is a temporary built just for its single metric call.
    QCOMPARE(Style(nullptr).metric(id), style);
    QCOMPARE(TyStyle(nullptr).metric(id), ty);
}

void TestAppStyle::progressBarSheet()
{
    TyStyle ty(nullptr);
    CProgressBar bar(-1);
    // Kind 38 gets a whole style sheet whose colours and 8 px radii come from TyStyle; it is
    // compared as exact text, so any change in spacing or rule order fails the test.
    ty.styleProgressBar(&bar, 38);
    QCOMPARE(bar.styleSheet(),
             QStringLiteral("QProgressBar { background-color: #ff3a3a3a; border: none; border-radius: 8px; "
                            "font: 15px 'Segoe UI'; color: #ffffffff; } QProgressBar::chunk { "
                            "background-color: #009fad; border-radius: 8px;} QProgressBar::chunk:disabled { "
                            "background-color: #7d7d7d; } "));
    QCOMPARE(bar.minimumHeight(), 32);
    QCOMPARE(bar.maximumHeight(), 32);

    CProgressBar other(-1);
    ty.styleProgressBar(&other, 37);
    // Kind 37 is not one this call styles, so the bar keeps an empty sheet.
    QVERIFY(other.styleSheet().isEmpty());
}

void TestAppStyle::aliasKinds_data()
{
    // Alias kinds are checked under light Style and TyStyle only; the dark variant is not covered.
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("like");
    for (int variant : {LightStyle, TyStyleVariant}) {
        const char* name = variant == LightStyle ? "Style" : "TyStyle";
        // Kind 20 must look exactly like 1003, and 21 like 1009.
        QTest::addRow("20 %s", name) << variant << 20 << 1003;
        QTest::addRow("21 %s", name) << variant << 21 << 1009;
    }
}

void TestAppStyle::aliasKinds()
{
    QFETCH(int, variant);
    QFETCH(int, kind);
    QFETCH(int, like);
    const auto palette = makePalette(variant);
    auto alias = bareButton();
    auto original = bareButton();
    // Both buttons start bare and get an empty icon path, so any difference can come only from the
    // kind.
    palette->styleButton(alias.get(), kind, QString());
    palette->styleButton(original.get(), like, QString());
    compareButtons(*alias, *original);
}

void TestAppStyle::outlinedButtonUnderTyStyle()
{
    TyStyle ty(nullptr);
    auto button = bareButton();
    // Kind 1003 under TyStyle gives a fixed 40 px height, 14 px Tahoma at weight 63 and 2 px
    // borders: TyStyle's metrics 1002 and 1001 from metrics_data.
    ty.styleButton(button.get(), 1003, QString());
    QCOMPARE(button->minimumHeight(), 40);
    QCOMPARE(button->maximumHeight(), 40);
    QCOMPARE(button->textFont().pixelSize(), 14);
    QCOMPARE(button->textFont().weight(), 63);
    QCOMPARE(button->textFont().family(), QStringLiteral("Tahoma"));
    QCOMPARE(button->borderWidths(), QMargins(2, 2, 2, 2));
    // The border colours are the palette's whole colour set 1004, every state included.
    QCOMPARE(button->borderColors(), ty.colorSet(1004));

    Style style(nullptr);
    auto plain = bareButton();
    // Under Style the same kind takes Style's metric values, weight 57 and width 1.
    style.styleButton(plain.get(), 1003, QString());
    QCOMPARE(plain->textFont().weight(), 57);
    QCOMPARE(plain->borderWidths(), QMargins(1, 1, 1, 1));
}

void TestAppStyle::accentReachesStyleLooks()
{
    TyStyle ty(nullptr);
    auto button = bareButton();
    ty.styleButton(button.get(), 1009, QString());
    // 0x009FAD is TyStyle's role 0 in roles_data; the hovered and pressed values are darker steps
    // of it.
    QCOMPARE(button->backgroundColors().normal, QColor(0x009FAD));
    QCOMPARE(button->backgroundColors().hovered, QColor(0x007C87));
    QCOMPARE(button->backgroundColors().pressed, QColor(0x005961));
    // The corner radius of kind 11 reads metric 19 again.
    QCOMPARE(button->radius(), (CPanelDraw::Radii{8, 8, 8, 8}));
    QVERIFY(button->isIconRecolored());

    Style style(nullptr);
    auto plain = bareButton();
    style.styleButton(plain.get(), 1009, QString());
    // Style puts its own role 0 colour, 0x0B96DB, on the same kind.
    QCOMPARE(plain->backgroundColors().normal, QColor(0x0B96DB));
}

void TestAppStyle::textEditKinds()
{
    Style style(nullptr);
    // The defaults are read before styling, so the check does not depend on what CTextEdit starts
    // with.
    CTextEdit untouched(-1, nullptr);
    const ColorSet background = untouched.backgroundColors();
    const QMargins padding = untouched.padding();
    const QMargins widths = untouched.borderWidths();
    // Kind 33 must leave background, padding and border widths as they were.
    style.styleTextEdit(&untouched, 33);
    QCOMPARE(untouched.backgroundColors(), background);
    QCOMPARE(untouched.padding(), padding);
    QCOMPARE(untouched.borderWidths(), widths);

    CTextEdit styled(-1, nullptr);
    // Kind 35 does restyle: padding, a background from colour set 4, and a height fitted to the
    // document.
    style.styleTextEdit(&styled, 35);
    QCOMPARE(styled.padding(), QMargins(10, 8, 10, 8));
    QCOMPARE(styled.backgroundColors(), style.colorSet(4));
    QVERIFY(styled.fitToDocument());
}

void TestAppStyle::floatingPanels_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QMargins>("padding");
    QTest::addColumn<int>("edge");
    // The padding opens the shadow along the sides the panel slides past: a bottom slide gets 12
    // px left and right, a right slide 12 px top and bottom, a left slide 12 px left and top.
    QTest::newRow("1054 from the bottom") << 1054 << QMargins(12, 0, 12, 0) << int(Qt::BottomEdge);
    QTest::newRow("1055 from the right") << 1055 << QMargins(0, 12, 0, 12) << int(Qt::RightEdge);
    QTest::newRow("1056 from the left") << 1056 << QMargins(12, 12, 0, 0) << int(Qt::LeftEdge);
}

void TestAppStyle::floatingPanels()
{
    QFETCH(int, kind);
    QFETCH(QMargins, padding);
    QFETCH(int, edge);
    TyStyle ty(nullptr);
    // A window fades without sliding: the panel sits in one.
    QWidget window;
    // Parented to a window so the resting shadow's backdrop lands in that window, where
    // findChildren can count it.
    CPanel panel(-1, &window);
    ty.stylePanel(&panel, kind);
    // At rest the shadow lies beneath the panel, which carries no effect.
    QVERIFY(!panel.graphicsEffect());
    // The effect pointer is kept to check below that a second styling reuses it.
    CShadowEffect* shadow = panel.restingShadow()->shadow();
    QCOMPARE(shadow->blurRadius(), 20.0);
    // The shadow colour is role 1016; the panel's background and border below are TyStyle's roles
    // 1 and 2.
    QCOMPARE(shadow->color(), ty.color(1016));
    QCOMPARE(shadow->offset(), QPointF(0, 0));
    QCOMPARE(shadow->padding(), padding);
    QCOMPARE(panel.slideEdge(), edge);
    // All three kinds slide 16 px; only the edge differs.
    QCOMPARE(panel.slideDistance(), 16);
    // The panel is marked as painting every one of its pixels itself.
    QVERIFY(panel.testAttribute(Qt::WA_OpaquePaintEvent));
    QCOMPARE(panel.backgroundColors().normal, QColor(0x3C3D3F));
    QCOMPARE(panel.borderColors().normal, QColor(0x1C1D1E));

    // Styled again, the panel keeps its shadow.
    ty.stylePanel(&panel, kind);
    // The same effect object and still a single backdrop in the window: restyling reuses rather
    // than adds.
    QCOMPARE(panel.restingShadow()->shadow(), shadow);
    QCOMPARE(window.findChildren<CShadowBackdrop*>().size(), 1);
    QVERIFY(!panel.graphicsEffect());

    CPanel plain(-1);
    // Kind 1053 gives no shadow effect and a border in TyStyle's role 1018 colour.
    ty.stylePanel(&plain, 1053);
    QVERIFY(!plain.graphicsEffect());
    QCOMPARE(plain.borderColors().normal, QColor(0x2C2D2E));
    CPanel other(-1);
    const ColorSet before = other.backgroundColors();
    // Kind 1057 is not a panel kind for this call: the background stays as it was.
    ty.stylePanel(&other, 1057);
    QCOMPARE(other.backgroundColors(), before);
}

void TestAppStyle::textKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("weight");
    QTest::addColumn<QColor>("colour");
    // A TyStyle is built here only to read the expected colours, so the table follows that
    // palette's text colours.
    const TyStyle ty(nullptr);
    const QColor text = ty.textColor();
    const QColor secondary = ty.secondaryTextColor();
    const struct
    {
        int kind, pixelSize, weight;
        QColor colour;
    } rows[] = {
        {9, 14, 50, secondary},     {1057, 12, 50, text},      {1058, 12, 50, secondary},
        {1059, 12, 50, ty.color(17)}, {1060, 13, 50, text},    {1061, 13, 50, secondary},
        {1062, 14, 50, text},       {1063, 14, 50, secondary}, {1064, 14, 50, ty.color(0)},
        {1065, 14, 57, secondary},  {1066, 15, 50, text},      {1067, 15, 50, secondary},
        {1068, 15, 50, text},       {1069, 16, 50, text},      {1070, 16, 50, secondary},
        {1071, 16, 57, text},
    };
    // One row per kind, named by the kind number.
    for (const auto& row : rows)
        QTest::addRow("%d", row.kind) << row.kind << row.pixelSize << row.weight << row.colour;
}

void TestAppStyle::textKinds()
{
    QFETCH(int, kind);
    QFETCH(int, pixelSize);
    QFETCH(int, weight);
    QFETCH(QColor, colour);
    TyStyle ty(nullptr);
    QLabel label;
    // Margins of 3 on every side are set first, so the test can tell which kinds change them and
    // which leave them alone.
    label.setContentsMargins(3, 3, 3, 3);
    ty.styleText(&label, kind);
    // Every kind in the table uses Tahoma; size, weight and colour vary by kind.
    QCOMPARE(label.font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(label.font().pixelSize(), pixelSize);
    QCOMPARE(label.font().weight(), weight);
    QCOMPARE(label.palette().color(label.foregroundRole()), colour);
    // Kinds 1062 and 1063 also set the Text role, not only the label's foreground role.
    if (kind == 1062 || kind == 1063)
        QCOMPARE(label.palette().color(QPalette::Text), colour);
    // Only 1062, 1064 and 1068 change the margins; e.g. 1064 keeps the sides at 3 but sets top 10
    // and bottom 1.
    const QMargins margins = kind == 1062   ? QMargins(3, 3, 3, 1)
                             : kind == 1064 ? QMargins(3, 10, 3, 1)
                             : kind == 1068 ? QMargins(12, 0, 12, 0)
                                            : QMargins(3, 3, 3, 3);
    QCOMPARE(label.contentsMargins(), margins);
    // Kind 9 also turns on word wrap and sets an alignment.
    if (kind == 9) {
        QVERIFY(label.wordWrap());
        QCOMPARE(int(label.alignment()), 36);
    }
}

void TestAppStyle::roundButtonFollowsWidth()
{
    TyStyle ty(nullptr);
    auto button = bareButton();
    // The size is fixed before styling because the radius is derived from it: half of the 30 px
    // width gives 15.
    button->setFixedSize(30, 30);
    ty.styleButton(button.get(), 1031, QString());
    QCOMPARE(button->radius(), (CPanelDraw::Radii{15, 15, 15, 15}));
    QCOMPARE(button->borderWidths(), QMargins(2, 2, 2, 2));

    Style style(nullptr);
    auto plain = bareButton();
    plain->setFixedSize(30, 30);
    // Style keeps a fixed 6 px radius for the same kind and size.
    style.styleButton(plain.get(), 1031, QString());
    QCOMPARE(plain->radius(), (CPanelDraw::Radii{6, 6, 6, 6}));
}

void TestAppStyle::checkableKinds_data()
{
    // Whether styling with the kind makes a button checkable; 1029 is the play button checked
    // later.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("checkable");
    QTest::newRow("1023 pause") << 1023 << true;
    QTest::newRow("1029") << 1029 << true;
    QTest::newRow("1028") << 1028 << false;
    QTest::newRow("1024") << 1024 << false;
}

void TestAppStyle::checkableKinds()
{
    QFETCH(int, kind);
    QFETCH(bool, checkable);
    // Light Style and TyStyle must agree, so both run within one test row.
    for (int variant : {LightStyle, TyStyleVariant}) {
        const auto palette = makePalette(variant);
        auto button = bareButton();
        palette->styleButton(button.get(), kind, QString());
        QCOMPARE(button->isCheckable(), checkable);
    }
}

// The tall link button shows a 48-px icon above its text: its height comes from its content.
void TestAppStyle::tallLinkButtonIsNotFixed()
{
    TyStyle ty(nullptr);
    auto button = bareButton();
    button->setText(QStringLiteral("Add"));
    button->setIcon(QStringLiteral(":/plus.svg"));
    ty.styleButton(button.get(), 1039, QString());
    // Neither bound is set: 0 and QWIDGETSIZE_MAX are the widget defaults, so the layout can size
    // the button from its content.
    QCOMPARE(button->minimumHeight(), 0);
    QCOMPARE(button->maximumHeight(), QWIDGETSIZE_MAX);
    // The hint must at least hold the 48 px icon plus one line of the button's own font.
    QVERIFY(button->sizeHint().height() >= 48 + QFontMetrics(button->textFont()).height());

    Style style(nullptr);
    auto plain = bareButton();
    style.styleButton(plain.get(), 1039, QString());
    // Style, by contrast, caps the same kind at 60 px.
    QCOMPARE(plain->maximumHeight(), 60);
}

void TestAppStyle::dialogLook()
{
    TyStyle ty(nullptr);
    CDialog dialog;
    // Window kind 1 on a dialog: a 68 px title bar, content at least 480 px wide, and set margins
    // and spacing for the button row.
    ty.styleWindow(&dialog, 1);
    QCOMPARE(dialog.titleBar()->minimumHeight(), 68);
    QCOMPARE(dialog.titleBar()->maximumHeight(), 68);
    QCOMPARE(dialog.contentWidget()->minimumWidth(), 480);
    QBoxLayout* row = dialog.buttonLayout();
    QCOMPARE(row->contentsMargins(), QMargins(32, 24, 32, 32));
    QCOMPARE(row->spacing(), 10);
    // The button row must not start with a spacer item; an empty row passes too.
    QVERIFY(row->count() == 0 || !row->itemAt(0)->spacerItem());
    QCOMPARE(int(dialog.titleBar()->titleLabel()->alignment()), 132);
    // The title label is text kind 1071, which textKinds gives 16 px at weight 57.
    QCOMPARE(dialog.titleBar()->titleLabel()->styleKind(), 1071);

    // Window kind 1000 is styled apart from dialogs: its contents get only a bottom margin, and
    // its border 8 px on every side.
    CWindow menu(1000, 0, nullptr, CWindow::Default, true, QString());
    ty.styleWindow(&menu, 1000);
    QCOMPARE(menu.contentsMargins(), QMargins(0, 0, 0, 8));
    QCOMPARE(menu.border()->margins(), QMargins(8, 8, 8, 8));
}

void TestAppStyle::mainWindowLook()
{
    TyStyle ty(nullptr);
    CWindow window(0, CWindow::TitleBar, nullptr, CWindow::Default, true, QString());
    // The window is made with CWindow::TitleBar so that a title bar can be checked; the QVERIFY
    // stops the test if there is none.
    ty.styleWindow(&window, 0);
    CTitleBar* bar = window.titleBar();
    QVERIFY(bar);
    QCOMPARE(bar->maximumHeight(), 32);
    QCOMPARE(bar->iconWidget()->contentsMargins(), QMargins(4, 0, 8, 0));
    QCOMPARE(bar->titleLabel()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    // Text kind 1066 is 15 px in textKinds.
    QCOMPARE(bar->titleLabel()->styleKind(), 1066);
    // The base look of kind 0 reads this palette's background and border width.
    QCOMPARE(window.border()->backgroundBrush().color(), QColor(0x1C1D1E));
    QCOMPARE(window.border()->borderWidth(), 0);
}

void TestAppStyle::sliderLook()
{
    TyStyle ty(nullptr);
    CSlider slider(-1, Qt::Horizontal);
    // Set before styling: the handle must end up with the same TabFocus.
    slider.setFocusPolicy(Qt::TabFocus);
    ty.styleSlider(&slider, 1075);
    CButton* handle = slider.handleButton();
    // Kind 1075 gives a 19 px square handle in TyStyle's role 1018 colour, 0x2C2D2E, with the
    // border colour set 1000.
    QCOMPARE(handle->size(), QSize(19, 19));
    QCOMPARE(handle->backgroundColors().normal, QColor(0x2C2D2E));
    QCOMPARE(handle->backgroundColors().disabled, QColor(0, 0, 0, 24));
    QCOMPARE(handle->borderColors(), ty.colorSet(1000));
    QCOMPARE(handle->borderWidths(), QMargins(2, 2, 2, 2));
    QCOMPARE(handle->focusPolicy(), Qt::TabFocus);
    QCOMPARE(slider.minimumHeight(), 20);
    QCOMPARE(slider.contentsMargins(), QMargins(0, 0, 1, 0));

    Style style(nullptr);
    CSlider plain(-1, Qt::Horizontal);
    style.styleSlider(&plain, 1075);
    // Style paints the handle white instead.
    QCOMPARE(plain.handleButton()->backgroundColors().normal, QColor(Qt::white));
}

// The volume popup's slider: its track stands out from the popup's own colour.
void TestAppStyle::popupSliderTrackShows()
{
    TyStyle ty(nullptr);
    CSlider slider(-1, Qt::Vertical);
    // Kind 37 is styled before range and value are set; the width is then the least the styled
    // slider allows.
    ty.styleSlider(&slider, 37);
    slider.setRange(0, 100);
    slider.setValue(0);
    slider.resize(slider.minimumWidth(), 200);
    // The popup colour is TyStyle's role 9; filling the image with it makes the transparent parts
    // of the slider show that colour, as they do in the popup.
    const QColor popup = ty.color(9);
    QImage image(slider.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(popup);
    // DrawChildren without DrawWindowBackground, so the slider's own background does not cover the
    // fill.
    slider.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Half-way up, far from the handle at the bottom.
    const QColor track = image.pixelColor(slider.width() / 2, slider.height() / 2);
    // A lightness gap over 40 counts as visible; on failure the message names the sampled colour.
    QVERIFY2(qAbs(track.lightness() - popup.lightness()) > 40, qPrintable(track.name()));
}

void TestAppStyle::playButtonShowsPauseWhenChecked()
{
    const auto palette = makePalette(TyStyleVariant);
    auto button = bareButton();
    // Kind 1029 is checkable (see checkableKinds); styling with the play path and then setting
    // that icon gives one CIcon with a checked state.
    palette->styleButton(button.get(), 1029, QStringLiteral(":/play.svg"));
    button->setIcon(QStringLiteral(":/play.svg"));
    CIcon* icon = button->icon();
    QVERIFY(icon);
    const QSize size(24, 24);
    // Both states are drawn at 24 px, scale 1 and no tint colour, so the images compare pixel for
    // pixel.
    const QImage play = icon->pixmap(1.0, size, QColor(), CIcon::Normal).toImage();
    const QImage checked = icon->pixmap(1.0, size, QColor(), CIcon::Checked).toImage();
    // The reference pause image comes from the shared icon repository, drawn the same way.
    const QImage pause = CIconRepo::instance()->icon(QStringLiteral(":/pause.svg"))->pixmap(1.0, size, QColor(), CIcon::Normal).toImage();
    QVERIFY(play != checked);
    QCOMPARE(checked, pause);
}

void TestAppStyle::inputLooks()
{
    TyStyle ty(nullptr);
    CLinEdit search(-1);
    // Kind 1073 adds a grey search icon 6 px in from the left and a 1 px border at the bottom
    // only.
    ty.styleLineEdit(&search, 1073);
    QVERIFY(search.icon());
    QCOMPARE(search.icon()->path(), QStringLiteral(":/search.svg"));
    QCOMPARE(search.iconMargins(), QMargins(6, 0, 0, 0));
    QCOMPARE(search.iconColors().normal, QColor(0xA0A0A0));
    QCOMPARE(search.borderWidths(), QMargins(0, 0, 0, 1));
    QCOMPARE(search.borderColors().normal, QColor(0x444444));
    // The look of kind 31 underneath adds the clear button.
    QVERIFY(search.clearButton());

    CLinEdit tall(-1);
    ty.styleLineEdit(&tall, 1074);
    QCOMPARE(tall.maximumHeight(), 56);
    QCOMPARE(tall.minimumHeight(), 56);

    CSpinBox spin(-1);
    ty.styleSpinBox(&spin, 36);
    QCOMPARE(spin.padding(), QMargins(9, 0, 9, 0));
    QCOMPARE(spin.backgroundColors().normal, QColor(0x3A3A3A));
    QCOMPARE(spin.minimumHeight(), 32);
}

void TestAppStyle::scrollAreaLook()
{
    TyStyle ty(nullptr);
    CScrollArea area(-1);
    // Kind 39 turns the horizontal bar off and adds exactly one CScrollBar, a vertical one.
    ty.styleScrollArea(&area, 39);
    QCOMPARE(area.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const QList<CScrollBar*> bars = area.findChildren<CScrollBar*>();
    QCOMPARE(bars.size(), 1);
    QCOMPARE(bars.first()->orientation(), Qt::Vertical);

    CScrollArea other(-1);
    // Kind 40 keeps the as-needed horizontal policy and adds no bar.
    ty.styleScrollArea(&other, 40);
    QCOMPARE(other.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QVERIFY(other.findChildren<CScrollBar*>().isEmpty());

    // A scrollable popup of that kind keeps the thin bar: the stock one stays off.
    CStyle* styles = CSystemTools::instance()->style();
    const QString previous = styles->currentPalette()->name();
    // Registered with the style as its parent, so the style owns it.
    styles->registerPalette(new TyStyle(styles));
    QVERIFY(styles->setCurrentStyle(QStringLiteral("TyStyle")));
    CWindowMenu menu;
    menu.setScrollable(2, 39);
    // Under TyStyle the menu's stock vertical bar is off and one thin CScrollBar takes its place,
    // as for kind 39 above.
    QCOMPARE(menu.scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(menu.scrollArea()->findChildren<CScrollBar*>().size(), 1);
    // Sets the palette that was current before back by its name.
    styles->setCurrentStyle(previous);
}

void TestAppStyle::animatedIcons()
{
    TyStyle ty(nullptr);
    Style style(nullptr);
    CAnimationIcon::ToggleIcon toggle;
    // One toggle is styled by Style and then by TyStyle; the second call overwrites the colours
    // and size set by the first.
    style.styleAnimationIcon(&toggle);
    // 0xD6D6D6 and 0x0B96DB are Style's roles 1 and 0.
    QCOMPARE(toggle.trackColors().normal, QColor(0xD6D6D6));
    QCOMPARE(toggle.trackColors().checkedNormal, QColor(0x0B96DB));
    QCOMPARE(toggle.defaultSize(), QSize(28, 18));
    ty.styleAnimationIcon(&toggle);
    // 0x4F4F4F is TyStyle's role 1013.
    QCOMPARE(toggle.trackColors().normal, QColor(0x4F4F4F));
    QCOMPARE(toggle.defaultSize(), QSize(40, 24));

    CAnimationIcon::RadioIcon radio;
    ty.styleAnimationIcon(&radio);
    QCOMPARE(radio.defaultSize(), QSize(20, 20));
    // 0x009FAD, on the checked border and background, is TyStyle's role 0.
    QCOMPARE(radio.borderColors().normal, QColor(0x7D7D7D));
    QCOMPARE(radio.borderColors().checkedPressed, QColor(0x009FAD));
    QCOMPARE(radio.backgroundColors().checkedNormal, QColor(0x009FAD));
    // The base look underneath: the dot stays.
    QCOMPARE(radio.dotInset(), 5);
}

void TestAppStyle::libraryKindsKeepBaseLook()
{
    TyStyle ty(nullptr);
    auto check = bareButton();
    // Library kind 13 keeps the base checkbox look under TyStyle: checkable, with the base's own
    // icon name.
    ty.styleButton(check.get(), 13, QString());
    QVERIFY(check->isCheckable());
    QCOMPARE(check->icon()->path(), QStringLiteral("CheckBoxIcon1"));
    // The base look turns recolouring off for its own icons.
    QVERIFY(!check->isIconRecolored());

    auto label = bareButton();
    const ColorSet before = label->backgroundColors();
    // Kind 27 leaves the background as it was and keeps icon recolouring on.
    ty.styleButton(label.get(), 27, QString());
    QCOMPARE(label->backgroundColors(), before);
    QVERIFY(label->isIconRecolored());

    auto combo = bareButton();
    // Kind 18 gets the base arrows, the second one pointing up.
    ty.styleButton(combo.get(), 18, QString());
    QCOMPARE(combo->firstArrow().size, QSize(12, 7));
    QCOMPARE(combo->secondArrow().direction, Qt::UpArrow);
    QCOMPARE(combo->arrowColors().normal, QColor(0xE1E1E1));
}

TY_UI_TEST_MAIN(TestAppStyle)
#include "tst_appstyle.moc"
