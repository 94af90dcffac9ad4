/*
 * Tests SettingsProvider and its CSettingsStorage base against an INI file in a fresh temporary
 * folder for each test. A table built by storedKeys pairs each key name with its default, a
 * non-default value, its getter, setter and change signal, and data-driven tests run over its rows
 * by index. Other tests cover values mended on load, unreadable files moved aside or left in
 * place, when signals are emitted, first-run tracking and the application's settings instance.
 * EmissionRecorder hooks Qt's signal-spy callbacks, so it also counts signals emitted during
 * construction, before any QSignalSpy could connect. init and cleanup renew the folder and reset
 * the StorageCheck clock between tests.
 */
#include <QtTest>

#include "app/SettingsProvider.h"
#include "app/StorageCheck.h"
#include "model/Resolution.h"
#include "support/UiTestSupport.h"
#include "uilib/shell/CApplicaiton.h"

#include <QtCore/private/qobject_p.h>

#include <functional>
#include <memory>

namespace {

// One key of the settings: its default, a value other than the default, and its accessors.
struct Key
{
    // Key name in the settings file; it also names the data row.
    const char* name;
    // A function, because some defaults come from the environment (desktop paths, screen
    // resolution) and are computed when asked.
    std::function<QVariant()> defaultValue;
    // A value different from the default, used to test setters and signals.
    QVariant other;
    std::function<QVariant(const SettingsProvider&)> get;
    std::function<void(SettingsProvider&, const QVariant&)> set;
    // A SIGNAL() string, for the string-based QSignalSpy constructor.
    const char* signal;
};

// Default for the "folder" key.
QString writableDesktop()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

// First standard desktop location, or an empty string when there is none; default for both
// last-open paths.
QString firstDesktop()
{
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::DesktopLocation);
    return folders.isEmpty() ? QString() : folders.first();
}

template <class T>
std::function<QVariant()> fixed(const T& value)
{
    // Captures the value by copy, so the function returns the same default each time.
    return [value] { return QVariant::fromValue(value); };
}

const std::vector<Key>& storedKeys()
{
    // Static, so the table is built once; row order defines the indices that the data rows store.
    // Enum-typed keys such as defaultTransition are stored and compared as ints through casts.
    static const std::vector<Key> keys{
        {"updateCheckerShowedVersion", fixed(QString()), QStringLiteral("1.2"),
         [](const SettingsProvider& s) { return QVariant(s.updateCheckerShowedVersion()); },
         [](SettingsProvider& s, const QVariant& v) { s.setUpdateCheckerShowedVersion(v.toString()); },
         SIGNAL(updateCheckerShowedVersionChanged(QString))},
        {"showFirstStartWizard", fixed(true), false,
         [](const SettingsProvider& s) { return QVariant(s.showFirstStartWizard()); },
         [](SettingsProvider& s, const QVariant& v) { s.setShowFirstStartWizard(v.toBool()); },
         SIGNAL(showFirstStartWizardChanged(bool))},
        {"lastScreen", fixed(0), 2, [](const SettingsProvider& s) { return QVariant(s.lastScreen()); },
         [](SettingsProvider& s, const QVariant& v) { s.setLastScreen(v.toInt()); },
         SIGNAL(lastScreenChanged(int))},
        {"lastOpenFilePath", firstDesktop, QStringLiteral("/some/where"),
         [](const SettingsProvider& s) { return QVariant(s.lastOpenFilePath()); },
         [](SettingsProvider& s, const QVariant& v) { s.setLastOpenFilePath(v.toString()); },
         SIGNAL(lastOpenFilePathChanged(QString))},
        {"lastStyleId", fixed(QString()), QStringLiteral("TyStyle"),
         [](const SettingsProvider& s) { return QVariant(s.lastStyleId()); },
         [](SettingsProvider& s, const QVariant& v) { s.setLastStyleId(v.toString()); },
         SIGNAL(lastStyleIdChanged(QString))},
        {"defaultTransition", fixed(1), 7, [](const SettingsProvider& s) { return QVariant(int(s.defaultTransition())); },
         [](SettingsProvider& s, const QVariant& v) { s.setDefaultTransition(TransitionType(v.toInt())); },
         SIGNAL(defaultTransitionChanged(int))},
        {"defaultMotion", fixed(1), 4, [](const SettingsProvider& s) { return QVariant(int(s.defaultMotion())); },
         [](SettingsProvider& s, const QVariant& v) { s.setDefaultMotion(MotionType(v.toInt())); },
         SIGNAL(defaultMotionChanged(int))},
        {"defaultTime_ms", fixed(3000), 4500, [](const SettingsProvider& s) { return QVariant(s.defaultTime_ms()); },
         [](SettingsProvider& s, const QVariant& v) { s.setDefaultTime_ms(v.toInt()); },
         SIGNAL(defaultTime_msChanged(int))},
        {"transitionTime_ms", fixed(2000), 500, [](const SettingsProvider& s) { return QVariant(s.transitionTime_ms()); },
         [](SettingsProvider& s, const QVariant& v) { s.setTransitionTime_ms(v.toInt()); },
         SIGNAL(transitionTime_msChanged(int))},
        {"audioOffset", fixed(0), -3, [](const SettingsProvider& s) { return QVariant(s.audioOffset()); },
         [](SettingsProvider& s, const QVariant& v) { s.setAudioOffset(v.toInt()); },
         SIGNAL(audioOffsetChanged(int))},
        {"audioFade", fixed(0), 2, [](const SettingsProvider& s) { return QVariant(s.audioFade()); },
         [](SettingsProvider& s, const QVariant& v) { s.setAudioFade(v.toInt()); },
         SIGNAL(audioFadeChanged(int))},
        {"scaleToFit", fixed(true), false, [](const SettingsProvider& s) { return QVariant(s.scaleToFit()); },
         [](SettingsProvider& s, const QVariant& v) { s.setScaleToFit(v.toBool()); },
         SIGNAL(scaleToFitChanged(bool))},
        {"blurBackground", fixed(true), false, [](const SettingsProvider& s) { return QVariant(s.blurBackground()); },
         [](SettingsProvider& s, const QVariant& v) { s.setBlurBackground(v.toBool()); },
         SIGNAL(blurBackgroundChanged(bool))},
        {"resolution", [] { return QVariant(Resolution::defaultForScreen(true).toString()); },
         QStringLiteral("640x480"), [](const SettingsProvider& s) { return QVariant(s.resolution()); },
         [](SettingsProvider& s, const QVariant& v) { s.setResolution(v.toString()); },
         SIGNAL(resolutionChanged(QString))},
        {"folder", writableDesktop, QStringLiteral("/tmp"), [](const SettingsProvider& s) { return QVariant(s.folder()); },
         [](SettingsProvider& s, const QVariant& v) { s.setFolder(v.toString()); },
         SIGNAL(folderChanged(QString))},
        {"lastOpenAudioPath", firstDesktop, QStringLiteral("/music"),
         [](const SettingsProvider& s) { return QVariant(s.lastOpenAudioPath()); },
         [](SettingsProvider& s, const QVariant& v) { s.setLastOpenAudioPath(v.toString()); },
         SIGNAL(lastOpenAudioPathChanged(QString))},
        {"outFileFormat", fixed(QStringLiteral("webm")), QStringLiteral("mp4"),
         [](const SettingsProvider& s) { return QVariant(s.outFileFormat()); },
         [](SettingsProvider& s, const QVariant& v) { s.setOutFileFormat(v.toString()); },
         SIGNAL(outFileFormatChanged(QString))},
        {"fps", fixed(30), 60, [](const SettingsProvider& s) { return QVariant(s.fps()); },
         [](SettingsProvider& s, const QVariant& v) { s.setFps(v.toInt()); }, SIGNAL(fpsChanged(int))},
    };
    return keys;
}

// Counts the signals that any settings object emits while it lives (blocked ones are not emitted).
class EmissionRecorder
{
public:
    EmissionRecorder()
    {
        // Each recorder starts from zero; the counter is static because the callback is a plain
        // function.
        s_count = 0;
        // Static, because the callback set must outlive the registration; only the signal-begin
        // hook is given.
        static QSignalSpyCallbackSet set{&onSignal, nullptr, nullptr, nullptr};
        // The hook is process-wide, so it sees signals from every object, not only one settings
        // instance.
        qt_register_signal_spy_callbacks(&set);
    }
    // Unregisters, so only one recorder should live at a time.
    ~EmissionRecorder() { qt_register_signal_spy_callbacks(nullptr); }
    int count() const { return s_count; }

private:
    static void onSignal(QObject* caller, int, void**)
    {
        // qobject_cast also matches SettingsProvider, so signals of either class are counted.
        if (qobject_cast<CSettingsStorage*>(caller))
            ++s_count;
    }
    static int s_count;
};

int EmissionRecorder::s_count = 0;

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void defaultsWithoutFile_data();
    void defaultsWithoutFile();
    void noSignalWhileConstructing();
    void setterWritesAndEmitsOnce_data();
    void setterWritesAndEmitsOnce();
    void unparsableIntReadsZero_data();
    void unparsableIntReadsZero();
    void transitionTimeOutsideListBecomes3000_data();
    void transitionTimeOutsideListBecomes3000();
    void unreachableOutputFolderIsKept_data();
    void unreachableOutputFolderIsKept();
    void unreadableFileIsKeptAside_data();
    void unreadableFileIsKeptAside();
    void fileNotMovedIsLeftAsItIs_data();
    void fileNotMovedIsLeftAsItIs();
    void fileLeftInPlaceAndRemovedIsMadeAtNextStart();
    void readableFileIsKeptInPlace_data();
    void readableFileIsKeptInPlace();
    void notSavedAtCloseIsOneKey();
    void updateCheckerReachesFileOnlyOnSave();
    void loadSignalsCachedKeysOnChange();
    void firstRunEndsWithDestruction();
    void signalsInOrderWithValNames();
    void instanceFollowsApplicationSettings();

private:
    // Every test works on settings.ini inside its own temporary folder.
    QString filePath() const { return m_folder->filePath(QStringLiteral("settings.ini")); }
    // Unparented; the returned pointer alone owns the object.
    std::unique_ptr<SettingsProvider> makeSettings() const;
    // What another reader of the file sees now.
    QVariant stored(const QString& key) const;
    void store(const QVariantMap& values) const;
    // Writes content as the file and takes the name it would be kept aside at, so it stays.
    void leaveInPlace(const QByteArray& content) const;

    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestSettings::init()
{
    // A new folder for each test, so files never leak between tests.
    m_folder.reset(new QTemporaryDir);
    QVERIFY(m_folder->isValid());
}

void TestSettings::cleanup()
{
    // Restores the real clock after leaveInPlace fixed it.
    StorageCheck::setClock({});
    m_folder.reset();
}

std::unique_ptr<SettingsProvider> TestSettings::makeSettings() const
{
    return std::make_unique<SettingsProvider>(filePath(), QSettings::IniFormat, nullptr);
}

QVariant TestSettings::stored(const QString& key) const
{
    return QSettings(filePath(), QSettings::IniFormat).value(key);
}

void TestSettings::store(const QVariantMap& values) const
{
    // The values reach the file when this QSettings is destroyed at the end of the function.
    QSettings file(filePath(), QSettings::IniFormat);
    for (auto it = values.begin(); it != values.end(); ++it)
        file.setValue(it.key(), it.value());
}

void TestSettings::leaveInPlace(const QByteArray& content) const
{
    QFile file(filePath());
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    file.close();
    const QDateTime at(QDate(2024, 11, 7), QTime(9, 30, 12));
    // A fixed clock makes the name of the aside file known in advance.
    StorageCheck::setClock([at] { return at; });
    // A directory under that name blocks the move, so the provider must leave the file where it
    // is.
    QVERIFY(QDir().mkpath(m_folder->filePath(QStringLiteral("settings-unreadable-20241107-093012.ini"))));
}

// One row per table key, named after the key and holding its index.
static void addKeyRows()
{
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < storedKeys().size(); ++i)
        QTest::newRow(storedKeys()[i].name) << int(i);
}

void TestSettings::defaultsWithoutFile_data()
{
    addKeyRows();
}

void TestSettings::defaultsWithoutFile()
{
    QFETCH(int, index);
    const Key& key = storedKeys()[size_t(index)];
    const auto settings = makeSettings();
    QCOMPARE(key.get(*settings), key.defaultValue());
    // These two keys are outside the table; both default to true.
    QCOMPARE(settings->updateCheckerEnabled(), true);
    QCOMPARE(settings->registerAsDefaultApp(), true);
}

void TestSettings::noSignalWhileConstructing()
{
    // Every value the loading step reads or mends differs from the defaults.
    store({{QStringLiteral("updateCheckerEnabled"), false},
           {QStringLiteral("registerAsDefaultApp"), false},
           {QStringLiteral("transitionTime_ms"), 1500}});
    EmissionRecorder recorder;
    const auto settings = makeSettings();
    QCOMPARE(recorder.count(), 0);
    QCOMPARE(settings->updateCheckerEnabled(), false);
    QCOMPARE(settings->registerAsDefaultApp(), false);
    // The same mends after construction do signal.
    store({{QStringLiteral("transitionTime_ms"), 1500}});
    // Loading after construction must emit exactly one settings signal.
    settings->load();
    QCOMPARE(recorder.count(), 1);
}

void TestSettings::setterWritesAndEmitsOnce_data()
{
    addKeyRows();
}

void TestSettings::setterWritesAndEmitsOnce()
{
    QFETCH(int, index);
    const Key& key = storedKeys()[size_t(index)];
    const auto settings = makeSettings();
    QSignalSpy changed(settings.get(), key.signal);
    QVERIFY(changed.isValid());

    key.set(*settings, key.other);
    QCOMPARE(changed.count(), 1);
    // The one emission must carry the new value.
    QCOMPARE(changed.takeFirst().at(0), key.other);
    QCOMPARE(key.get(*settings), key.other);
    settings->sync();
    // Compared as text, since the INI file stores every value as text.
    QCOMPARE(stored(QString::fromLatin1(key.name)).toString(), key.other.toString());

    key.set(*settings, key.other);
    // The spy was emptied by takeFirst, so zero means setting an equal value emits nothing.
    QCOMPARE(changed.count(), 0);
    // The stored text compares equal to the typed value after a reload too.
    const auto reloaded = makeSettings();
    QSignalSpy reloadedChanged(reloaded.get(), key.signal);
    // After a reload, the stored text (for example "4500") must compare equal to the typed value,
    // or the setter would see a change and emit.
    key.set(*reloaded, key.other);
    QCOMPARE(reloadedChanged.count(), 0);
}

void TestSettings::unparsableIntReadsZero_data()
{
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < storedKeys().size(); ++i) {
        const Key& key = storedKeys()[i];
        // The transition time is mended to a listed one when it loads.
        if (key.other.type() == QVariant::Int && qstrcmp(key.name, "transitionTime_ms") != 0)
            QTest::newRow(key.name) << int(i);
    }
}

void TestSettings::unparsableIntReadsZero()
{
    QFETCH(int, index);
    const Key& key = storedKeys()[size_t(index)];
    store({{QString::fromLatin1(key.name), QStringLiteral("abc")}});
    // "abc" must read as 0, not as the key's default.
    QCOMPARE(key.get(*makeSettings()), QVariant(0));
}

void TestSettings::transitionTimeOutsideListBecomes3000_data()
{
    QTest::addColumn<QVariant>("storedValue");
    QTest::addColumn<int>("expected");
    // Only 500, 1000, 2000 and 3000 are kept; anything else, including text, becomes 3000 even
    // though the key's default is 2000.
    QTest::newRow("500 kept") << QVariant(500) << 500;
    QTest::newRow("1000 kept") << QVariant(1000) << 1000;
    QTest::newRow("2000 kept") << QVariant(2000) << 2000;
    QTest::newRow("3000 kept") << QVariant(3000) << 3000;
    QTest::newRow("1500") << QVariant(1500) << 3000;
    QTest::newRow("0") << QVariant(0) << 3000;
    QTest::newRow("-500") << QVariant(-500) << 3000;
    QTest::newRow("4000") << QVariant(4000) << 3000;
    QTest::newRow("abc") << QVariant(QStringLiteral("abc")) << 3000;
}

void TestSettings::transitionTimeOutsideListBecomes3000()
{
    QFETCH(QVariant, storedValue);
    QFETCH(int, expected);
    store({{QStringLiteral("transitionTime_ms"), storedValue}});
    const auto settings = makeSettings();
    QCOMPARE(settings->transitionTime_ms(), expected);
    settings->sync();
    // The mended value is also written back to the file.
    QCOMPARE(stored(QStringLiteral("transitionTime_ms")).toInt(), expected);
}

void TestSettings::unreachableOutputFolderIsKept_data()
{
    QTest::addColumn<QString>("name"); // under the test folder
    // An empty name means the test folder itself, which exists.
    QTest::newRow("there") << QString();
    QTest::newRow("on a drive not plugged in") << "unplugged/videos";
    QTest::newRow("a file") << "videos.mp4";
}

// A folder for videos that cannot be reached now is neither replaced nor written anew.
void TestSettings::unreachableOutputFolderIsKept()
{
    QFETCH(QString, name);
    const QString folder = name.isEmpty() ? m_folder->path() : m_folder->filePath(name);
    if (name.endsWith(QLatin1String(".mp4")))
        QVERIFY(QFile(folder).open(QIODevice::WriteOnly));
    store({{QStringLiteral("folder"), folder}});
    const auto settings = makeSettings();
    QCOMPARE(settings->folder(), folder);
    // Saving must neither replace the stored folder with a default nor rewrite it.
    settings->save();
    QCOMPARE(stored(QStringLiteral("folder")).toString(), folder);
}

void TestSettings::unreadableFileIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QByteArray random(512, '\0');
    // A fixed seed gives the same bytes on every run.
    QRandomGenerator generator(2024);
    for (char& byte : random)
        byte = char(generator.bounded(256));
    QTest::newRow("random bytes") << random;
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    // The section bracket is never closed.
    QTest::newRow("a section cut short") << QByteArray("[General\nfps=60\n");
    // The second line has no "=".
    QTest::newRow("a line without a value") << QByteArray("fps=60\nresolution\n");
}

// Moved aside whole before anything is written where it was; the settings start from their
// defaults and are written anew, and the next start reads them.
void TestSettings::unreadableFileIsKeptAside()
{
    QFETCH(QByteArray, content);
    QFile file(filePath());
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    file.close();
    QString kept;
    {
        const auto settings = makeSettings();
        // Taken while the object lives; it is compared with the directory listing after
        // destruction.
        kept = settings->keptAside();
        // After the move, the settings start from the default of 30.
        QCOMPARE(settings->fps(), 30);
        settings->setFps(60);
        settings->sync();
        QCOMPARE(settings->status(), QSettings::NoError);
    }
    const QDir folder(m_folder->path());
    const QStringList aside = folder.entryList({QStringLiteral("settings-unreadable-*.ini")}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    // keptAside reports the full path of the single moved file.
    QCOMPARE(kept, folder.filePath(aside.first()));
    // The name must be "settings-unreadable-", eight digits, "-", six digits, then ".ini".
    QVERIFY2(QRegularExpression(QStringLiteral("^settings-unreadable-\\d{8}-\\d{6}\\.ini$")).match(aside.first()).hasMatch(),
             qPrintable(aside.first()));
    QFile keptFile(kept);
    QVERIFY(keptFile.open(QIODevice::ReadOnly));
    QCOMPARE(keptFile.readAll(), content);

    const auto next = makeSettings();
    // The rewritten file is readable, so nothing is moved on the next start.
    QCOMPARE(next->keptAside(), QString());
    QCOMPARE(next->fps(), 60);
}

void TestSettings::fileNotMovedIsLeftAsItIs_data()
{
    // Reuses the same unreadable contents.
    unreadableFileIsKeptAside_data();
}

// Where the file cannot go aside (here its new name is taken), the settings of that run start
// from their defaults and live in memory: the file stays as it was, also past their destruction.
void TestSettings::fileNotMovedIsLeftAsItIs()
{
    QFETCH(QByteArray, content);
    leaveInPlace(content);
    const auto contentNow = [this] {
        QFile stored(filePath());
        return stored.open(QIODevice::ReadOnly) ? stored.readAll() : QByteArray();
    };
    {
        const auto settings = makeSettings();
        QCOMPARE(settings->keptAside(), QString());
        // leftInPlace reports the path of the file that could not be moved.
        QCOMPARE(settings->leftInPlace(), filePath());
        QCOMPARE(settings->fps(), 30);
        settings->setFps(60);
        QCOMPARE(settings->fps(), 60);
        settings->save();
        settings->sync();
        // Neither save nor sync may write to the file left in place.
        QCOMPARE(contentNow(), content);
    }
    QCOMPARE(contentNow(), content);
    // Only settings.ini is listed; the blocking name is a directory, not a file.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("settings.ini")});
}

// The user removes the file left in place while the settings live in memory: their end makes
// neither the file nor a folder in its place, and the next start makes the file and keeps to it.
void TestSettings::fileLeftInPlaceAndRemovedIsMadeAtNextStart()
{
    leaveInPlace("[General\nfps=60\n");
    {
        const auto settings = makeSettings();
        QCOMPARE(settings->leftInPlace(), filePath());
        // The removal happens while the settings live in memory.
        QVERIFY(QFile::remove(filePath()));
        settings->setFps(60);
        settings->save();
        settings->sync();
        QCOMPARE(settings->fps(), 60);
    }
    // Only the blocking directory remains; the end of the settings made no settings.ini, neither
    // as a file nor as a folder.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("settings-unreadable-20241107-093012.ini")});

    {
        const auto next = makeSettings();
        // With no file present, nothing is left in place and the default of 30 applies.
        QCOMPARE(next->leftInPlace(), QString());
        QCOMPARE(next->fps(), 30);
        next->setFps(50);
        next->sync();
        QCOMPARE(next->status(), QSettings::NoError);
    }
    QVERIFY(QFileInfo(filePath()).isFile());
    // INI stores the number as the text "50".
    QCOMPARE(stored(QStringLiteral("fps")), QVariant(QStringLiteral("50")));
}

void TestSettings::readableFileIsKeptInPlace_data()
{
    // The "-" sentinel means no file is written.
    QTest::addColumn<QByteArray>("content"); // "-": no file
    QTest::addColumn<int>("fps");
    QTest::newRow("no file") << QByteArray("-") << 30;
    QTest::newRow("empty") << QByteArray() << 30;
    QTest::newRow("settings") << QByteArray("[General]\nfps=60\n; a comment\n") << 60;
    // A value that fails to parse reads as 0, but the file still counts as readable and is not
    // moved aside.
    QTest::newRow("a value that does not parse") << QByteArray("[General]\nfps=abc\n") << 0;
}

void TestSettings::readableFileIsKeptInPlace()
{
    QFETCH(QByteArray, content);
    QFETCH(int, fps);
    QFile file(filePath());
    if (content != "-")
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    // For "-" the file was never opened, so close does nothing.
    file.close();
    const auto settings = makeSettings();
    QCOMPARE(settings->keptAside(), QString());
    QCOMPARE(settings->fps(), fps);
    QCOMPARE(QDir(m_folder->path()).entryList({QStringLiteral("*unreadable*")}, QDir::Files), QStringList());
}

// A list of paths while set; an empty list leaves no key behind.
void TestSettings::notSavedAtCloseIsOneKey()
{
    // The second path holds a comma and a space, checking that the list comes back whole and
    // unsplit.
    const QStringList paths{QStringLiteral("/c/latest"), QStringLiteral("/c/a, b.ini")};
    {
        const auto settings = makeSettings();
        QCOMPARE(settings->notSavedAtClose(), QStringList());
        settings->setNotSavedAtClose(paths);
    }
    {
        const auto settings = makeSettings();
        // The list set by the previous object must already be in the file when this one reads it.
        QCOMPARE(settings->notSavedAtClose(), paths);
        settings->setNotSavedAtClose({});
    }
    // Setting an empty list removes the key from the file altogether.
    QVERIFY(!QSettings(filePath(), QSettings::IniFormat).contains(QStringLiteral("notSavedAtClose")));
}

void TestSettings::updateCheckerReachesFileOnlyOnSave()
{
    const auto settings = makeSettings();
    QSignalSpy changed(settings.get(), &CSettingsStorage::updateCheckerEnabledChanged);
    settings->setUpdateCheckerEnabled(false);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0), QVariant(false));
    QCOMPARE(settings->updateCheckerEnabled(), false);
    settings->sync();
    // The setter changes the value in memory and signals, but the file is untouched until save.
    QVERIFY(!stored(QStringLiteral("updateCheckerEnabled")).isValid());

    settings->setUpdateCheckerEnabled(false);
    // An equal value emits nothing more.
    QCOMPARE(changed.count(), 1);
    settings->save();
    settings->sync();
    QCOMPARE(stored(QStringLiteral("updateCheckerEnabled")).toBool(), false);
    // Save also writes registerAsDefaultApp, at its default of true.
    QCOMPARE(stored(QStringLiteral("registerAsDefaultApp")).toBool(), true);
}

void TestSettings::loadSignalsCachedKeysOnChange()
{
    const auto settings = makeSettings();
    QSignalSpy updateChecker(settings.get(), &CSettingsStorage::updateCheckerEnabledChanged);
    QSignalSpy registerAsDefault(settings.get(), &CSettingsStorage::registerAsDefaultAppChanged);
    store({{QStringLiteral("registerAsDefaultApp"), false}});
    settings->load();
    QCOMPARE(updateChecker.count(), 0);
    // Load emits only for the cached key whose stored value changed.
    QCOMPARE(registerAsDefault.count(), 1);
    QCOMPARE(settings->registerAsDefaultApp(), false);
    settings->load();
    // A second load with nothing changed emits nothing.
    QCOMPARE(registerAsDefault.count(), 1);
}

void TestSettings::firstRunEndsWithDestruction()
{
    auto* app = static_cast<CApplicaiton*>(QCoreApplication::instance());
    makeSettings().reset();
    // Destroying the settings writes FirstRun as false.
    QCOMPARE(stored(QStringLiteral("FirstRun")).toBool(), false);

    const QString other = m_folder->filePath(QStringLiteral("fresh.ini"));
    auto fresh = std::make_unique<SettingsProvider>(other, QSettings::IniFormat, nullptr);
    // With a new file, the application reports a first run while this object lives.
    QCOMPARE(app->isFirstRun(), true);
    fresh.reset();
    fresh = std::make_unique<SettingsProvider>(other, QSettings::IniFormat, nullptr);
    // Once the first object for that file has been destroyed, the next one no longer reports a
    // first run.
    QCOMPARE(app->isFirstRun(), false);
    fresh.reset();
    // Restores the flag for the tests that run later.
    app->setFirstRun(true);
}

void TestSettings::signalsInOrderWithValNames()
{
    const auto signalsOf = [](const QMetaObject& meta) {
        QStringList list;
        // Starting at methodOffset lists only the methods each class declares itself, not those it
        // inherits.
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            const QMetaMethod method = meta.method(i);
            if (method.methodType() == QMetaMethod::Signal)
                list << QString::fromLatin1(method.methodSignature() + ' ' + method.parameterNames().join(','));
        }
        return list;
    };
    // Order and the parameter name "val" are both checked: eight signals on the base and thirteen
    // on the provider.
    QCOMPARE(signalsOf(CSettingsStorage::staticMetaObject),
             QStringList({"lastScreenChanged(int) val", "updateCheckerEnabledChanged(bool) val",
                          "updateCheckerShowedVersionChanged(QString) val", "registerAsDefaultAppChanged(bool) val",
                          "checkIsNotDefaultChanged(bool) val", "lastOpenFilePathChanged(QString) val",
                          "lastStyleIdChanged(QString) val", "showFirstStartWizardChanged(bool) val"}));
    QCOMPARE(signalsOf(SettingsProvider::staticMetaObject),
             QStringList({"defaultTransitionChanged(int) val", "defaultMotionChanged(int) val",
                          "defaultTime_msChanged(int) val", "transitionTime_msChanged(int) val",
                          "audioOffsetChanged(int) val", "audioFadeChanged(int) val", "scaleToFitChanged(bool) val",
                          "blurBackgroundChanged(bool) val", "resolutionChanged(QString) val", "folderChanged(QString) val",
                          "lastOpenAudioPathChanged(QString) val", "outFileFormatChanged(QString) val",
                          "fpsChanged(int) val"}));
    // The provider's own methods number 13, so all of them are the signals; it declares no own
    // properties either.
    QCOMPARE(SettingsProvider::staticMetaObject.methodCount() - SettingsProvider::staticMetaObject.methodOffset(), 13);
    QCOMPARE(SettingsProvider::staticMetaObject.propertyCount(),
             SettingsProvider::staticMetaObject.propertyOffset());
}

void TestSettings::instanceFollowsApplicationSettings()
{
    auto* app = static_cast<CApplicaiton*>(QCoreApplication::instance());
    CSettingsStorage* previous = app->settings();
    // The application starts with a settings object that is not a SettingsProvider, so instance()
    // gives null.
    QCOMPARE(SettingsProvider::instance(), nullptr); // a plain CSettingsStorage

    auto settings = makeSettings();
    app->setSettings(settings.get());
    QCOMPARE(SettingsProvider::instance(), settings.get());
    settings.reset();
    // Destroying the provider clears the application's pointer, so instance() becomes null as
    // well.
    QCOMPARE(app->settings(), nullptr);
    QCOMPARE(SettingsProvider::instance(), nullptr);
    // Puts back the original settings for later tests.
    app->setSettings(previous);
}

TY_UI_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
