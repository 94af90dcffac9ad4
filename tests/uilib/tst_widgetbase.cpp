/*
 * Tests that CWidgetBase emits its visibility, geometry and enabled signals in a fixed order, and
 * when CPanel is styled by the current palette. SignalLog connects each watched signal to a slot
 * that appends the signal's name, so a test can compare the exact sequence a call produced.
 * CountingPalette records each stylePanel call instead of styling. It is registered once with the
 * CSystemTools style holder. Each styling test makes it the current style by name and sets the
 * previous palette back at the end.
 */
#include "support/UiTestSupport.h"

#include "uilib/controls/CPanel.h"
#include "uilib/shell/CSystemTools.h"
#include "uilib/style/CStyle.h"

#include <QSignalSpy>

namespace {

// Records the order of the signals of one widget.
struct SignalLog
{
    explicit SignalLog(CWidgetBase* widget)
    {
        // The outer lambda returns a slot bound to one literal name, so each connection appends
        // its own signal's name to names in emission order.
        const auto note = [this](const char* name) { return [this, name] { names << name; }; };
        QObject::connect(widget, &CWidgetBase::showed, note("showed"));
        QObject::connect(widget, &CWidgetBase::hided, note("hided"));
        QObject::connect(widget, &CWidgetBase::visibilityChanged, note("visibilityChanged"));
        QObject::connect(widget, &CWidgetBase::showedToParent, note("showedToParent"));
        QObject::connect(widget, &CWidgetBase::visibilityToParentChanged, note("visibilityToParentChanged"));
        QObject::connect(widget, &CWidgetBase::moved, note("moved"));
        QObject::connect(widget, &CWidgetBase::resized, note("resized"));
        QObject::connect(widget, &CWidgetBase::geometryChanged, note("geometryChanged"));
        QObject::connect(widget, &CWidgetBase::enabledChanged, note("enabledChanged"));
    }
    // Signal names in emission order; tests clear it between steps so each comparison covers only
    // the last call.
    QStringList names;
};

// Counts the panels it styles.
class CountingPalette : public Cpalette
{
public:
    using Cpalette::Cpalette;
    // The style holder selects palettes by this name, so setCurrentStyle(palette->name()) switches
    // to this palette.
    QString name() const override { return QStringLiteral("counting"); }
    // Records the panel and kind instead of styling, so a test can count how often and with which
    // kind each panel was styled.
    void stylePanel(CPanel* panel, int kind) override { styled << qMakePair(panel, kind); }
    QList<QPair<CPanel*, int>> styled;
};

// Registered once: the style holder picks palettes by name.
CountingPalette* countingPalette()
{
    // QPointer turns null if the palette object is deleted, so a later call would create and
    // register a fresh one rather than hand back a dangling pointer.
    static QPointer<CountingPalette> palette;
    if (!palette) {
        CStyle* style = CSystemTools::instance()->style();
        palette = new CountingPalette(style);
        style->registerPalette(palette);
    }
    // Each caller starts from an empty record, so counts reflect only the styling its own test
    // triggers.
    palette->styled.clear();
    return palette;
}

} // namespace

class TestWidgetBase : public QObject
{
    Q_OBJECT
private slots:
    void showAndHideSignalsComeInOrder();
    void childUnderHiddenParentIsOnlyShownToParent();
    void geometrySignalsComeInOrder();
    void enabledChangeIsReported();
    void panelStyling_data();
    void panelStyling();
    void panelIsRestyledOnPaletteSwitch();
};

void TestWidgetBase::showAndHideSignalsComeInOrder()
{
    CWidgetBase widget;
    widget.resize(40, 40);
    SignalLog log(&widget);
    widget.show();
    // indexOf gives -1 for a missing name, so this check alone would pass without
    // visibilityChanged; the next line separately requires showed to be present.
    QVERIFY(log.names.indexOf("visibilityChanged") < log.names.indexOf("showed"));
    QVERIFY(log.names.contains("showed"));
    log.names.clear();
    widget.hide();
    // filter matches substrings, so this counts every entry containing hided and requires exactly
    // one.
    QCOMPARE(log.names.filter("hided").size(), 1);
    QVERIFY(log.names.indexOf("visibilityChanged") < log.names.indexOf("hided"));
}

void TestWidgetBase::childUnderHiddenParentIsOnlyShownToParent()
{
    QWidget parent;
    auto* child = new CWidgetBase(&parent);
    // The parent is never shown, so showing the child changes only its visibility relative to the
    // parent.
    child->hide();
    SignalLog log(child);
    QSignalSpy toParent(child, &CWidgetBase::visibilityToParentChanged);
    child->show();
    // The exact list rules out showed and visibilityChanged, because the child cannot become
    // really visible under a hidden parent.
    QCOMPARE(log.names, QStringList({"visibilityToParentChanged", "showedToParent"}));
    QCOMPARE(toParent.at(0).at(0).toBool(), true);
}

void TestWidgetBase::geometrySignalsComeInOrder()
{
    CWidgetBase widget;
    widget.setGeometry(0, 0, 50, 50);
    // Shown before the log is attached, so the setup geometry and show signals stay out of the
    // comparisons.
    widget.show();
    SignalLog log(&widget);
    widget.move(10, 12);
    QCOMPARE(log.names, QStringList({"moved", "geometryChanged"}));
    log.names.clear();
    widget.resize(80, 60);
    QCOMPARE(log.names, QStringList({"resized", "geometryChanged"}));
    log.names.clear();
    widget.setGeometry(20, 20, 30, 30);
    // Moving and resizing in one call gives four names. The checks require moved and resized each
    // to come before the last geometryChanged, without fixing their order relative to each other.
    QCOMPARE(log.names.size(), 4);
    QVERIFY(log.names.indexOf("moved") < log.names.lastIndexOf("geometryChanged"));
    QVERIFY(log.names.indexOf("resized") < log.names.lastIndexOf("geometryChanged"));
}

void TestWidgetBase::enabledChangeIsReported()
{
    CWidgetBase widget;
    QSignalSpy spy(&widget, &CWidgetBase::enabledChanged);
    widget.setEnabled(false);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), false);
}

void TestWidgetBase::panelStyling_data()
{
    // Rows: kind -1 is never styled; a deferred panel is not styled at construction; kinds 0 and 3
    // are styled once at construction. In every row an explicit applyStyle styles the panel
    // exactly when kind >= 0, deferred or not.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("defer");
    QTest::addColumn<bool>("styled");
    QTest::newRow("kind -1") << -1 << false << false;
    QTest::newRow("deferred") << 3 << true << false;
    QTest::newRow("kind 0") << 0 << false << true;
    QTest::newRow("kind 3") << 3 << false << true;
}

void TestWidgetBase::panelStyling()
{
    QFETCH(int, kind);
    QFETCH(bool, defer);
    QFETCH(bool, styled);
    CStyle* style = CSystemTools::instance()->style();
    // The previous palette's name is kept so the shared style holder is put back for later tests.
    const QString before = currentPalette()->name();
    CountingPalette* palette = countingPalette();
    QVERIFY(style->setCurrentStyle(palette->name()));
    {
        // The panel lives only in this block, so it is destroyed before the previous style is set
        // back. The last test shows that a style switch restyles existing panels.
        CPanel panel(kind, nullptr, defer);
        QCOMPARE(palette->styled.size(), styled ? 1 : 0);
        // Clears the construction record so the next count covers applyStyle alone.
        palette->styled.clear();
        panel.applyStyle();
        QCOMPARE(palette->styled.size(), kind >= 0 ? 1 : 0);
    }
    style->setCurrentStyle(before);
}

void TestWidgetBase::panelIsRestyledOnPaletteSwitch()
{
    CStyle* style = CSystemTools::instance()->style();
    const QString before = currentPalette()->name();
    CountingPalette* palette = countingPalette();
    // Both panels exist before the switch, so every recorded entry comes from switching the style.
    CPanel styledPanel(2);
    CPanel plainPanel(-1);
    QVERIFY(style->setCurrentStyle(palette->name()));
    // Exactly one entry pairs the styled panel with its kind 2.
    QCOMPARE(palette->styled.count(qMakePair(&styledPanel, 2)), 1);
    // A panel of kind -1 must not appear in any entry.
    for (const auto& entry : palette->styled)
        QVERIFY(entry.first != &plainPanel);
    style->setCurrentStyle(before);
}

TY_UI_TEST_MAIN(TestWidgetBase)
#include "tst_widgetbase.moc"
