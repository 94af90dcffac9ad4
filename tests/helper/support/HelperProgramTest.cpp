/*
 * Fixture for tests that run ty_helper as a child process. initTestCase points HOME, the XDG
 * folders and TMPDIR into the private m_env folder and selects Qt's offscreen platform. init then
 * gives each test a fresh temporary folder holding the cache path, the output path and a noise
 * photo, and cleanup removes that folder. The static builders produce request JSON for a colour
 * slide and a captioned photo slide. The remaining helpers write requests, set session values,
 * read outputs with ffprobe, check that no work files or hidden partial outputs remain, and keep
 * costly files in m_env across tests.
 */
#include "support/HelperProgramTest.h"

#include "helper/Application.h"
#include "platform/RegistryKey.h"
#include "platform/SessionKey.h"
#include "support/HelperProcess.h"
#include "support/SoundFixture.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

namespace {

// A picture of noise: it does not compress, so its video grows quickly.
bool makePhoto(const QString& path)
{
    // Each pixel is random with alpha forced to opaque; an ellipse is drawn on top.
    QImage image(200, 150, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = QRandomGenerator::global()->generate() | 0xff000000;
    }
    // The temporary QPainter ends at the semicolon, so the ellipse is finished before the image is
    // saved.
    QPainter(&image).drawEllipse(40, 30, 120, 90);
    return image.save(path);
}

} // namespace

QJsonObject HelperProgramTest::colourSlide(int time_ms, int transition)
{
    return {{"type", "colored"}, {"bg_index", 3}, {"time_ms", time_ms}, {"transition", transition}};
}

QJsonObject HelperProgramTest::photoSlide(const QString& file, int time_ms, int transition)
{
    const QJsonObject caption{{"text", "Hello"}, {"font", "Segoe UI"}, {"text_color", "#ffffff"},
                              {"position", 8}, {"transition", 27}};
    return {{"type", "image"}, {"file_name", file}, {"time_ms", time_ms},
            {"transition", transition}, {"motion", 6}, {"text", caption}};
}

bool HelperProgramTest::onlyProgressLines(const QByteArrayList& lines)
{
    // An empty list counts as only progress lines.
    return std::all_of(lines.begin(), lines.end(), &HelperProcess::isProgressLine);
}

QByteArray HelperProgramTest::probed(const QString& path, const QStringList& entries)
{
    QProcess probe;
    // -v error silences everything but errors, and default=nw=1:nk=1 prints bare values, one per
    // line, with no section wrappers or keys. If ffprobe is not found, the start fails and the
    // result is empty.
    probe.start(QStandardPaths::findExecutable("ffprobe"),
                QStringList{"-v", "error"} + entries + QStringList{"-of", "default=nw=1:nk=1", path});
    probe.waitForFinished();
    return probe.readAllStandardOutput().trimmed();
}

QByteArray HelperProgramTest::contentOf(const QString& path)
{
    QFile file(path);
    // An unreadable file gives the same empty array as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void HelperProgramTest::initTestCase()
{
    QVERIFY(m_env.isValid());
    QVERIFY2(!SoundFixture::ffmpeg().isEmpty(), "ffmpeg is needed");
    QVERIFY2(QFileInfo(HelperProcess::program()).isExecutable(), "ty_helper is needed");
    // Each folder gets owner-only permissions, since XDG_RUNTIME_DIR must be 0700 for Qt to accept
    // it.
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "TMPDIR"}) {
        const QString folder = m_env.filePath(name);
        QVERIFY(QDir().mkpath(folder));
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(name, folder.toUtf8());
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The session values live under the program's name.
    Application::setIdentity();
}

void HelperProgramTest::init()
{
    // A new temporary folder replaces any previous one; cleanup then removes it after each test.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_cache = m_dir->filePath("cache");
    // The output lies in m_dir, so verifyNoPartialOutput looks at m_dir for hidden files.
    m_output = m_dir->filePath("out.mp4");
    m_photo = m_dir->filePath("photo.png");
    QVERIFY(makePhoto(m_photo));
}

void HelperProgramTest::cleanup()
{
    m_dir.reset();
}

QStringList HelperProgramTest::arguments(const QString& request, const QString& session) const
{
    QStringList list{"--request", request, "--cache", m_cache};
    if (!session.isEmpty())
        list << "--session_id" << session;
    return list;
}

QJsonObject HelperProgramTest::project(int colourMs, int photoMs) const
{
    // The request uses a 160 x 120 mp4 and a 500 ms transition time, with the colour slide first
    // and the photo slide second using transition 25.
    return {{"resolution", "160x120"}, {"fps", kFps}, {"format", "mp4"}, {"file_name", m_output},
            {"transition_time_ms", 500},
            {"images", QJsonArray{colourSlide(colourMs), photoSlide(m_photo, photoMs, 25)}}};
}

QString HelperProgramTest::request(const QJsonObject& document, const QString& name) const
{
    const QString path = m_dir->filePath(name);
    // Returns an empty path when the request could not be written.
    return writeRequest(path, document) ? path : QString();
}

void HelperProgramTest::setSessionValue(const QString& session, const QString& name, int value) const
{
    // QVERIFY in a void helper returns only from this helper; the failure is recorded, but the
    // calling test keeps running.
    QVERIFY(RegistryKey(SessionKey::of(session)).setIntValue(name, value));
}

bool HelperProgramTest::writeOutput(const QByteArray& content) const
{
    QFile file(m_output);
    // A short write counts as a failure.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

void HelperProgramTest::verifyNoWorkFilesLeft() const
{
    const QStringList left = QDir(m_cache).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
    // Hidden entries are listed too, so a dot file left in the cache fails the check.
    QVERIFY2(left.isEmpty(), qPrintable(left.join(' ')));
}

void HelperProgramTest::verifyNoPartialOutput() const
{
    // Only names starting with '.' in the output's folder count here; the finished output itself
    // is ignored.
    const QStringList hidden = QDir(QFileInfo(m_output).absolutePath()).entryList({".*"}, QDir::Files | QDir::Hidden);
    QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(' ')));
}

QString HelperProgramTest::sharedFixture(const QString& name, const std::function<bool(const QString&)>& make) const
{
    // An existing file is reused without calling make; otherwise make writes it, and an empty path
    // is returned if the folder or the file cannot be made.
    const QString path = m_env.filePath("fixtures/" + name);
    if (QFileInfo::exists(path))
        return path;
    return QDir().mkpath(QFileInfo(path).absolutePath()) && make(path) ? path : QString();
}
