/*
 * Tests the style service reached through CSystemTools. It covers palette registration and
 * switching by name, what a switch writes to settings and applies to the application font, and how
 * registered drawables are restyled. NamedPalette and Recorder are the probes: the first gives a
 * palette a chosen name and a few metric overrides, the second logs each applyStyle call and can
 * delete a peer from inside one. Other tests cover the QProxyStyle installed on QApplication, the
 * resource cache's lifetime, the lastScreen settings rule, menu styling through CMenuDraw, and a
 * drawable that is destroyed only as the application shuts down. Each test registers its palettes
 * under a name no other test uses.
 */
#include "support/UiTestSupport.h"

#include "uilib/shell/CApplicaiton.h"
#include "uilib/shell/CSettingsStorage.h"
#include "uilib/shell/CSystemTools.h"
#include "uilib/style/CDrawable.h"
#include "uilib/style/CMenuDraw.h"
#include "uilib/style/CResourceCache.h"
#include "uilib/style/CStyle.h"
#include "uilib/style/Cpalette.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QProxyStyle>

namespace {

class NamedPalette : public Cpalette
{
public:
    // The overlap defaults to 3; proxyStyle passes 5.
    NamedPalette(const QString& name, QObject* parent, int overlap = 3) : Cpalette(parent), m_name(name), m_overlap(overlap) {}
    QString name() const override { return m_name; }
    int metric(int id) const override
    {
        // proxyStyle reads 5 and 5 × 10 = 50 back through the proxy style for an overlap of 5.
        // switchPalette expects the 17 pixel font size returned here.
        switch (id) {
        case 10: return m_overlap;
        case 28: return m_overlap * 10;
        case 35: return 17;
        default: return Cpalette::metric(id);
        }
    }

private:
    QString m_name;
    int m_overlap;
};

// Records each restyle; may delete another drawable while it restyles.
class Recorder : public CDrawable
{
public:
    // Built with style kind 0, which setStyleKind reads back.
    Recorder(QStringList* log, const QString& name) : CDrawable(0), m_log(log), m_name(name) {}
    void applyStyle() override
    {
        // Logs first, then deletes the victim.
        m_log->append(m_name);
        delete m_victim;
        // Cleared so a later restyle of this recorder does not delete the same object twice.
        m_victim = nullptr;
    }
    // The victim must be a heap object that nothing else deletes.
    void deleteOnRestyle(Recorder* victim) { m_victim = victim; }

private:
    QStringList* m_log;
    QString m_name;
    Recorder* m_victim = nullptr;
};

// Lives until the application ends, to be destroyed while it closes down.
class LateDrawable : public QObject, public CDrawable
{
public:
    // Parented to the application, so Qt deletes it when the application object is destroyed.
    explicit LateDrawable(QObject* parent) : QObject(parent), CDrawable(1) {}
    void applyStyle() override {}
};

// Shorthand for the style owned by the CSystemTools singleton.
CStyle* holder()
{
    return CSystemTools::instance()->style();
}

} // namespace

class TestStyle : public QObject
{
    Q_OBJECT
private slots:
    void systemTools();
    void settingsRule();
    void unknownName();
    void switchPalette();
    void currentNameChangesNothing();
    void equalNamesFirstWins();
    void deletedPaletteGivesFreshBase();
    void drawableDeletedDuringRestyleIsSkipped();
    void setStyleKind();
    void proxyStyle();
    void menuDraw();
    void drawableAtShutdown();
};

void TestStyle::systemTools()
{
    // Null unless the running application object is a CApplicaiton.
    auto* app = dynamic_cast<CApplicaiton*>(QCoreApplication::instance());
    QVERIFY(app);
    CSystemTools* tools = CSystemTools::instance();
    QVERIFY(tools);
    QCOMPARE(app->systemTools(), tools);
    // The tools object is a child of the application object.
    QCOMPARE(tools->parent(), app);
    QVERIFY(tools->style());

    CResourceCache* cache = tools->resourceCache();
    // Repeated calls give the same cache object.
    QCOMPARE(tools->resourceCache(), cache);
    QVERIFY(cache->insert(QStringLiteral("big"), QPixmap(3000, 4000))); // 46,875 KB fits 50 MB
    // The cache may be deleted from outside: the next call builds a new, empty one, which no
    // longer holds the entry.
    delete cache;
    CResourceCache* again = tools->resourceCache();
    QVERIFY(again);
    QVERIFY(!again->find(QStringLiteral("big"), nullptr));
}

void TestStyle::settingsRule()
{
    CSettingsStorage* settings = UiTestEnvironment::settings();
    QSignalSpy screen(settings, &CSettingsStorage::lastScreenChanged);
    // No screen is stored at the start, which reads as 0.
    QCOMPARE(settings->lastScreen(), 0);
    // A stored value that is not a number also reads as 0.
    settings->setValue(QStringLiteral("lastScreen"), QStringLiteral("abc"));
    QCOMPARE(settings->lastScreen(), 0);
    settings->setValue(QStringLiteral("lastScreen"), QStringLiteral("2"));
    QCOMPARE(settings->lastScreen(), 2);
    // Setting the value already stored emits nothing.
    settings->setLastScreen(2);
    QCOMPARE(screen.count(), 0);
    // A real change emits once and carries the new screen.
    settings->setLastScreen(1);
    QCOMPARE(screen.count(), 1);
    QCOMPARE(screen.at(0).at(0).toInt(), 1);
    QCOMPARE(settings->lastScreen(), 1);
}

void TestStyle::unknownName()
{
    // Snapshots of everything a failed switch must leave alone.
    Cpalette* before = currentPalette();
    const QFont font = QApplication::font();
    QStringList log;
    Recorder drawable(&log, QStringLiteral("a"));
    QSignalSpy written(UiTestEnvironment::settings(), &CSettingsStorage::lastStyleIdChanged);
    // An unregistered name returns false and changes nothing: not the palette, the font, the
    // drawables or the stored style id.
    QVERIFY(!holder()->setCurrentStyle(QStringLiteral("NoSuchPalette")));
    QCOMPARE(currentPalette(), before);
    QCOMPARE(QApplication::font(), font);
    QVERIFY(log.isEmpty());
    QCOMPARE(written.count(), 0);
}

void TestStyle::switchPalette()
{
    auto* palette = new NamedPalette(QStringLiteral("Switch"), this);
    holder()->registerPalette(palette);
    QStringList log;
    Recorder first(&log, QStringLiteral("first"));
    Recorder second(&log, QStringLiteral("second"));
    {
        // Destroyed before the switch, so it must not be restyled; its absence from the log shows
        // it left the list.
        Recorder gone(&log, QStringLiteral("gone"));
    }
    Recorder third(&log, QStringLiteral("third"));
    CSettingsStorage* settings = UiTestEnvironment::settings();
    QSignalSpy written(settings, &CSettingsStorage::lastStyleIdChanged);

    // One switch writes the name once, both as a signal and as the stored settings value.
    QVERIFY(holder()->setCurrentStyle(QStringLiteral("Switch")));
    QCOMPARE(currentPalette(), palette);
    QCOMPARE(written.count(), 1);
    QCOMPARE(written.at(0).at(0).toString(), QStringLiteral("Switch"));
    QCOMPARE(settings->value(QStringLiteral("lastStyleId")).toString(), QStringLiteral("Switch"));
    const QFont font = QApplication::font();
    QCOMPARE(font.family(), QStringLiteral("Tahoma"));
    // The switch resets the application font from the palette, including the 17 pixel size
    // NamedPalette returns.
    QCOMPARE(font.pixelSize(), 17);
    QCOMPARE(font.weight(), 50);
    // Drawables are restyled in the order they were created.
    QCOMPARE(log, QStringList({"first", "second", "third"}));
}

void TestStyle::currentNameChangesNothing()
{
    holder()->registerPalette(new NamedPalette(QStringLiteral("Again"), this));
    QVERIFY(holder()->setCurrentStyle(QStringLiteral("Again")));
    // A font set after the first switch, so a second font reset would show.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    QStringList log;
    Recorder drawable(&log, QStringLiteral("a"));
    QSignalSpy written(UiTestEnvironment::settings(), &CSettingsStorage::lastStyleIdChanged);

    // Naming the current palette again returns true but writes no settings, resets no font and
    // restyles nothing.
    QVERIFY(holder()->setCurrentStyle(QStringLiteral("Again")));
    QCOMPARE(written.count(), 0);
    QCOMPARE(QApplication::font().family(), QStringLiteral("DejaVu Sans"));
    QVERIFY(log.isEmpty());
}

void TestStyle::equalNamesFirstWins()
{
    auto* first = new NamedPalette(QStringLiteral("Twin"), this);
    auto* second = new NamedPalette(QStringLiteral("Twin"), this);
    holder()->registerPalette(first);
    holder()->registerPalette(second);
    // Two palettes share the name; the one registered first is chosen.
    QVERIFY(holder()->setCurrentStyle(QStringLiteral("Twin")));
    QCOMPARE(currentPalette(), first);
}

void TestStyle::deletedPaletteGivesFreshBase()
{
    auto* palette = new NamedPalette(QStringLiteral("Doomed"), this);
    holder()->registerPalette(palette);
    QVERIFY(holder()->setCurrentStyle(QStringLiteral("Doomed")));
    // The current palette may be deleted from outside.
    delete palette;
    // currentPalette then builds a plain Cpalette owned by the style. Later calls return that same
    // object instead of building another.
    Cpalette* fresh = currentPalette();
    QVERIFY(fresh);
    QCOMPARE(fresh->name(), QStringLiteral("Cpalette"));
    QCOMPARE(fresh->parent(), holder());
    QCOMPARE(currentPalette(), fresh);
}

void TestStyle::drawableDeletedDuringRestyleIsSkipped()
{
    holder()->registerPalette(new NamedPalette(QStringLiteral("Walk"), this));
    QStringList log;
    Recorder killer(&log, QStringLiteral("killer"));
    auto* victim = new Recorder(&log, QStringLiteral("victim"));
    Recorder last(&log, QStringLiteral("last"));
    killer.deleteOnRestyle(victim);
    // Killer's applyStyle deletes victim before victim's turn. The walk skips it and still reaches
    // last.
    QVERIFY(holder()->setCurrentStyle(QStringLiteral("Walk")));
    QCOMPARE(log, QStringList({"killer", "last"}));
}

void TestStyle::setStyleKind()
{
    QStringList log;
    Recorder drawable(&log, QStringLiteral("a"));
    QCOMPARE(drawable.styleKind(), 0);
    QVERIFY(drawable.hasStyle());
    // Setting the kind it already has does not restyle.
    drawable.setStyleKind(0);
    QVERIFY(log.isEmpty());
    // A new kind restyles once; with -1 the drawable has no style.
    drawable.setStyleKind(-1);
    QCOMPARE(log.size(), 1);
    QVERIFY(!drawable.hasStyle());
}

void TestStyle::proxyStyle()
{
    holder()->registerPalette(new NamedPalette(QStringLiteral("Proxy"), this, 5));
    // The application style is a QProxyStyle.
    auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
    QVERIFY(style);
    // These hints hold before any switch to the Proxy palette.
    QCOMPARE(style->styleHint(QStyle::SH_EtchDisabledText), 0);
    QCOMPARE(style->styleHint(QStyle::SH_DitherDisabledText), 0);
    QCOMPARE(style->styleHint(QStyle::SH_MenuBar_AltKeyNavigation), 0);
    QCOMPARE(style->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 1000);

    QVERIFY(holder()->setCurrentStyle(QStringLiteral("Proxy")));
    // After the switch, metrics and hints come from the palette: the overlap of 5, and 5 × 10 = 50
    // for the mask delay.
    QCOMPARE(style->pixelMetric(QStyle::PM_SubMenuOverlap), 5);
    QCOMPARE(style->styleHint(QStyle::SH_LineEdit_PasswordMaskDelay), 50);
    // Metrics the palette leaves alone still match the proxied base style.
    QCOMPARE(style->pixelMetric(QStyle::PM_SmallIconSize), style->baseStyle()->pixelMetric(QStyle::PM_SmallIconSize));
}

void TestStyle::menuDraw()
{
    // Registered under the base name, which the switch below uses.
    holder()->registerPalette(new Cpalette(this));
    QVERIFY(holder()->setCurrentStyle(QStringLiteral("Cpalette")));
    QWidget target;
    // 41 is the same argument later passed to menuStyleSheet for the expected sheet.
    new CMenuDraw(&target, 41);

    // Children created after CMenuDraw get their window flags at once. Menus and plain widgets
    // alike lose the drop shadow.
    auto* menu = new QMenu(&target);
    auto* plain = new QWidget(&target);
    auto* early = new QMenu(&target);
    QVERIFY(menu->windowFlags().testFlag(Qt::NoDropShadowWindowHint));
    QVERIFY(menu->windowFlags().testFlag(Qt::Popup));
    QVERIFY(plain->windowFlags().testFlag(Qt::NoDropShadowWindowHint));
    // The sheet is not set synchronously.
    QVERIFY(menu->styleSheet().isEmpty());
    // Deleted before posted events are delivered, so the delivery below runs with this menu gone.
    delete early;

    QCoreApplication::sendPostedEvents();
    // The sheet arrives through posted events; QTRY_COMPARE keeps waiting in case more passes are
    // needed.
    QTRY_COMPARE(menu->styleSheet(), currentPalette()->menuStyleSheet(41));
    // Only menus get the sheet.
    QVERIFY(plain->styleSheet().isEmpty());
}

void TestStyle::drawableAtShutdown()
{
    // Destroyed with the application, after the service; the process must end cleanly.
    new LateDrawable(QCoreApplication::instance());
}

TY_UI_TEST_MAIN(TestStyle)
#include "tst_style.moc"
