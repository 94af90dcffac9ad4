/*
 * Tests the settings page against a SettingsProvider backed by an INI file in a temporary folder.
 * initTestCase prepares the shared folders, resources and style once. init writes a fresh settings
 * file with known values and builds the provider, a host window and the page for each test. The
 * tests check that controls start from the stored values, that user edits reach the provider once
 * per distinct value, and that provider changes update controls without being written back.
 * cleanup tears the pieces down in reverse order and clears the folder-chooser hook.
 */
#include "support/UiTestSupport.h"

#include "app/SettingsProvider.h"
#include "pages/EffectSelectors.h"
#include "pages/PageShell.h"
#include "pages/SettingsBoxPrivate.h"
#include "pages/TimeSelector.h"
#include "pages/TyStyle.h"
#include "pages/VideoFormatSelectors.h"
#include "resources/Resources.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/shell/CSystemTools.h"
#include "uilib/style/CStyle.h"

#include <QSignalSpy>

#include <memory>

// The settings page over a settings file of its own in a temporary folder.
class TestSettingsBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void controlsStartFromStoredValues();
    void userChangeWritesOnce();
    void changeElsewhereIsNotWrittenBack();
    void negativeOffsetStoredAsIs();
    void folderDialog();
    void escapeHidesPage();
    void texts();

private:
    // Reaches the page's private widgets; valid only between init and cleanup, while m_box exists.
    SettingsBox::Private* controls() const { return m_box->controls(); }

    // Holds the settings file and both folder paths for the whole run; QTemporaryDir removes it
    // when the test object is destroyed.
    QTemporaryDir m_folder;
    // Its parent folder is never created, so this path names a folder that does not exist.
    QString m_stored;
    // Created in initTestCase so it exists; used as the new folder when a test changes the choice.
    QString m_other;
    // The provider has no Qt parent, so this unique_ptr alone owns it.
    std::unique_ptr<SettingsProvider> m_settings;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window as its Qt parent: it is freed when m_window is reset and is never deleted
    // on its own.
    SettingsBox* m_box = nullptr;
};

void TestSettingsBox::initTestCase()
{
    // Every later path is built inside this folder, so the run stops at once if it could not be
    // made.
    QVERIFY(m_folder.isValid());
    // The stored folder is on a drive that is not plugged in.
    m_stored = m_folder.filePath(QStringLiteral("unplugged/videos"));
    m_other = m_folder.filePath(QStringLiteral("other"));
    // Only m_other is created; m_stored deliberately stays missing.
    QVERIFY(QDir().mkpath(m_other));
    // Resources and the palette are registered once for the whole run, before init builds any
    // page.
    initSlideshowResources();
    CStyle* style = CSystemTools::instance()->style();
    style->registerPalette(new TyStyle(style));
    // Verified because the page is built and compared under this style in every test.
    QVERIFY(style->setCurrentStyle(QStringLiteral("TyStyle")));
    // The page's version label reads this value, as texts() checks.
    QCoreApplication::setApplicationVersion(QStringLiteral("2.4.1"));
}

void TestSettingsBox::init()
{
    // The same file name is reused by each test; only its contents are reset.
    const QString file = m_folder.filePath(QStringLiteral("settings.ini"));
    // Removing the old file first means each test starts from exactly the values below, not from
    // what an earlier test wrote.
    QFile::remove(file);
    {
        // The QSettings lives in its own block so that it is destroyed, and its values written to
        // disk, before the provider opens the same file.
        QSettings stored(file, QSettings::IniFormat);
        stored.setValue("defaultTime_ms", 7000);
        stored.setValue("transitionTime_ms", 1000);
        stored.setValue("defaultTransition", 5);
        stored.setValue("defaultMotion", 3);
        // Audio offset and fade are stored in seconds, while the two times above are in
        // milliseconds.
        stored.setValue("audioOffset", 2);
        stored.setValue("audioFade", 4);
        stored.setValue("resolution", "1280x720");
        stored.setValue("fps", 15);
        stored.setValue("folder", m_stored);
        stored.setValue("scaleToFit", true);
        stored.setValue("blurBackground", true);
        stored.setValue("updateCheckerEnabled", false);
    }
    m_settings = std::make_unique<SettingsProvider>(file, QSettings::IniFormat, nullptr);
    m_window = std::make_unique<QWidget>();
    m_window->resize(1000, 700);
    // The page keeps the provider pointer, so the provider must outlive the page; cleanup's order
    // ensures this.
    m_box = new SettingsBox(m_settings.get(), m_window.get());
    // Captions are filled here, so texts() can read them without showing the page.
    m_box->updateTexts();
    m_box->setGeometry(100, 0, 900, 700);
}

void TestSettingsBox::cleanup()
{
    // The window goes first, deleting the page as its child; the provider the page refers to goes
    // after it.
    m_window.reset();
    m_settings.reset();
    // folderDialog installs a lambda that captures its own locals; clearing the hook stops later
    // tests from calling it after those locals are gone.
    PageShell::functions().chooseFolder = nullptr;
}

void TestSettingsBox::controlsStartFromStoredValues()
{
    // The page is built hidden and appears only through setVisibleAnimated or showAnimated in
    // later tests.
    QVERIFY(m_box->isHidden());
    QCOMPARE(m_box->styleKind(), 1055);
    QCOMPARE(m_box->focusPolicy(), Qt::ClickFocus);
    QCOMPARE(controls()->slideTime->control()->msecValue(), 7000);
    QCOMPARE(controls()->transitionTime->control()->msecValue(), 1000);
    QCOMPARE(int(controls()->transition->control()->transition()), 5);
    QCOMPARE(int(controls()->motion->control()->motion()), 3);
    // The stored 2 and 4 read back through secValue, not msecValue.
    QCOMPARE(controls()->audioOffset->control()->secValue(), 2);
    QCOMPARE(controls()->audioFade->control()->secValue(), 4);
    QCOMPARE(controls()->resolution->control()->resolution(), QStringLiteral("1280x720"));
    QCOMPARE(controls()->fps->control()->fps(), 15);
    // Native separators are the stored ones here: the folder reads as stored, missing or not.
    QCOMPARE(controls()->folder->control()->text(), m_stored);
    // Reading the value back shows that displaying a missing folder did not rewrite it.
    QCOMPARE(m_settings->value("folder").toString(), m_stored);
    QVERIFY(controls()->scaleToFit->isChecked());
    QVERIFY(controls()->blurBackground->isChecked());
    QVERIFY(!controls()->updateCheck->isChecked());
    // Presets are in milliseconds even for the controls read in seconds, for example the fade's 0
    // to 5000 in steps of 1000.
    QCOMPARE(controls()->slideTime->control()->presets(),
             QList<int>({500, 1000, 2000, 3000, 4000, 5000, 7000, 10000, 15000, 20000}));
    QCOMPARE(controls()->transitionTime->control()->presets(), QList<int>({500, 1000, 2000, 3000}));
    QCOMPARE(controls()->audioFade->control()->presets(), QList<int>({0, 1000, 2000, 3000, 4000, 5000}));
    // Only the first offset preset is checked; it shows that the list reaches below zero, down to
    // -10000.
    QCOMPARE(controls()->audioOffset->control()->presets().first(), -10000);
}

void TestSettingsBox::userChangeWritesOnce()
{
    // Each spy counts provider change signals, which fire once for each write of a new value.
    QSignalSpy transitions(m_settings.get(), &SettingsProvider::defaultTransitionChanged);
    TransitionSelector* transition = controls()->transition->control();
    transition->setTransition(TransitionType(7));
    QCOMPARE(transitions.size(), 1);
    QCOMPARE(int(m_settings->defaultTransition()), 7);
    QCOMPARE(m_settings->value("defaultTransition").toInt(), 7);
    // The same choice again writes nothing.
    transition->setTransition(TransitionType(7));
    QCOMPARE(transitions.size(), 1);

    QSignalSpy times(m_settings.get(), &SettingsProvider::defaultTime_msChanged);
    controls()->slideTime->control()->setMsecValue(15000);
    // The second identical call checks the same rule for the slide time.
    controls()->slideTime->control()->setMsecValue(15000);
    QCOMPARE(times.size(), 1);
    QCOMPARE(m_settings->defaultTime_ms(), 15000);

    QSignalSpy fps(m_settings.get(), &SettingsProvider::fpsChanged);
    controls()->fps->control()->setFps(30);
    QCOMPARE(fps.size(), 1);
    QCOMPARE(m_settings->fps(), 30);

    QSignalSpy resolution(m_settings.get(), &SettingsProvider::resolutionChanged);
    controls()->resolution->control()->setResolution(QStringLiteral("1920x1080"));
    QCOMPARE(resolution.size(), 1);
    QCOMPARE(m_settings->resolution(), QStringLiteral("1920x1080"));

    QSignalSpy blur(m_settings.get(), &SettingsProvider::blurBackgroundChanged);
    controls()->blurBackground->setCheckedAndEmit(false);
    // wait() returns true only for an emission that happens while it waits. The provider therefore
    // gets this change after control returns to the event loop, not inside setCheckedAndEmit.
    QVERIFY(blur.wait(5000));
    QCOMPARE(blur.size(), 1);
    QVERIFY(!m_settings->blurBackground());

    // The signal is declared on CSettingsStorage, so the spy names that class while listening to
    // the provider object.
    QSignalSpy updates(m_settings.get(), &CSettingsStorage::updateCheckerEnabledChanged);
    controls()->updateCheck->setCheckedAndEmit(true);
    QVERIFY(updates.wait(5000));
    QVERIFY(m_settings->updateCheckerEnabled());
}

void TestSettingsBox::changeElsewhereIsNotWrittenBack()
{
    TimeSelector* slide = controls()->slideTime->control();
    // The control's own signal is watched: a control updated from the provider must change its
    // value silently, or the page would write the value back.
    QSignalSpy fromControl(slide, &TimeSelector::msecValueChanged);
    QSignalSpy written(m_settings.get(), &SettingsProvider::defaultTime_msChanged);
    m_settings->setDefaultTime_ms(2000);
    QCOMPARE(slide->msecValue(), 2000);
    QCOMPARE(fromControl.size(), 0);
    // One emission from the provider, the direct setDefaultTime_ms call, and none from the
    // control.
    QCOMPARE(written.size(), 1);

    MotionSelector* motion = controls()->motion->control();
    QSignalSpy motionFromControl(motion, &MotionSelector::motionChanged);
    m_settings->setDefaultMotion(MotionType(6));
    QCOMPARE(int(motion->motion()), 6);
    QCOMPARE(motionFromControl.size(), 0);

    QSignalSpy toggled(controls()->scaleToFit, &CButton::toggled);
    QSignalSpy scale(m_settings.get(), &SettingsProvider::scaleToFitChanged);
    m_settings->setScaleToFit(false);
    QVERIFY(!controls()->scaleToFit->isChecked());
    // Events are processed before counting, so a queued toggle would also be caught.
    QCoreApplication::processEvents();
    QCOMPARE(toggled.size(), 0);
    QCOMPARE(scale.size(), 1);

    QSignalSpy resolution(m_settings.get(), &SettingsProvider::resolutionChanged);
    m_settings->setResolution(QStringLiteral("640x480"));
    QCOMPARE(controls()->resolution->control()->resolution(), QStringLiteral("640x480"));
    QCOMPARE(resolution.size(), 1);

    // The folder label follows the provider too, here to a folder that exists.
    m_settings->setFolder(m_other);
    QCOMPARE(controls()->folder->control()->text(), m_other);
}

void TestSettingsBox::negativeOffsetStoredAsIs()
{
    TimeSelector* offset = controls()->audioOffset->control();
    // A value below zero is kept: -3 seconds reaches the provider and the file as -3, and the
    // control reports it as -3000 milliseconds.
    offset->setSecValue(-3);
    QCOMPARE(m_settings->audioOffset(), -3);
    QCOMPARE(m_settings->value("audioOffset").toInt(), -3);
    QCOMPARE(offset->secValue(), -3);
    QCOMPARE(offset->msecValue(), -3000);
}

void TestSettingsBox::folderDialog()
{
    QString answer;
    QStringList asked;
    // The stub records each title and start folder it is asked with and returns answer; while
    // answer is empty, a click must leave everything unchanged.
    PageShell::functions().chooseFolder = [&](const QString& title, const QString& start) {
        asked << title << start;
        return answer;
    };
    // The window is shown and exposed so that clickAsUser can reach the button.
    m_window->show();
    m_box->setVisibleAnimated(true, false);
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    CButton* folder = controls()->folder->control();
    QSignalSpy written(m_settings.get(), &SettingsProvider::folderChanged);
    QVERIFY(clickAsUser(folder));
    // The dialog starts from the stored folder even though that folder does not exist.
    QCOMPARE(asked, QStringList({QStringLiteral("Сохранять слайд-шоу в папку"), m_stored}));
    // With an empty answer nothing is written, and both the provider and the label keep m_stored.
    QCOMPARE(written.size(), 0);
    QCOMPARE(m_settings->folder(), m_stored);
    QCOMPARE(folder->text(), m_stored);

    // A non-empty answer is written once and then shown on the button.
    answer = m_other;
    QVERIFY(clickAsUser(folder));
    QCOMPARE(written.size(), 1);
    QCOMPARE(m_settings->folder(), m_other);
    QCOMPARE(folder->text(), m_other);
}

void TestSettingsBox::escapeHidesPage()
{
    // Animation time moves only through advance() here, so visibility is checked after a fixed
    // step instead of a timed wait.
    ManualAnimationClock animations;
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_box->showAnimated();
    animations.advance(1000);
    QVERIFY(m_box->isVisible());
    QWidget* control = controls()->fps->control();
    // The fps selector takes focus so that key presses reach a child of the page. An ordinary key
    // must not hide the page, while Escape there must.
    control->setFocusPolicy(Qt::StrongFocus);
    control->setFocus();
    QTest::keyClick(control, Qt::Key_A);
    animations.advance(1000);
    QVERIFY(m_box->isVisible());
    QTest::keyClick(control, Qt::Key_Escape);
    animations.advance(1000);
    QVERIFY(m_box->isHidden());
}

void TestSettingsBox::texts()
{
    // Captions are compared as exact strings, as set by updateTexts in init; the version label
    // shows the application version set in initTestCase.
    QCOMPARE(controls()->versionLabel->text(), QStringLiteral("2.4.1"));
    QCOMPARE(controls()->backButton->text(), QStringLiteral("Настройки"));
    QCOMPARE(controls()->slideGroup->caption()->text(), QStringLiteral("Параметры слайд-шоу по умолчанию:"));
    QCOMPARE(controls()->systemGroup->caption()->text(), QStringLiteral("Системные настройки:"));
    QCOMPARE(controls()->transitionTime->caption()->text(), QStringLiteral("Длительность перехода"));
    QCOMPARE(controls()->folder->caption()->text(), QStringLiteral("Папка для сохранения"));
    QCOMPARE(controls()->blurBackground->text(), QStringLiteral("Размыть фон"));
    QCOMPARE(controls()->updateCheck->text(), QStringLiteral("Автоматически проверять обновления"));
}

TY_UI_TEST_MAIN(TestSettingsBox)

#include "tst_settingsbox.moc"
