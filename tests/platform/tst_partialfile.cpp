#include <QtTest>

#include "platform/PartialFile.h"
#include "support/MarkFixture.h"

#include <memory>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t modeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// An exclusive lock on the file, through an open of its own, while the object lives.
class Lock
{
public:
    explicit Lock(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC))
    {
        m_taken = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~Lock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    bool taken() const { return m_taken; }

private:
    int m_fd;
    bool m_taken = false;
};

bool makeFile(const QString& path)
{
    return QFile(path).open(QIODevice::WriteOnly);
}

} // namespace

// Partial files beside an output: claimed while their run lives, swept once it is gone, and
// nothing else in the folder touched.
class TestPartialFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void createdBesideTheTarget();
    void markGoesWithTheClaim();
    void notCreated_data();
    void notCreated();
    void sweep_data();
    void sweep();
    void sweepMarks_data();
    void sweepMarks();
    void sweepUnlocked_data();
    void sweepUnlocked();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestPartialFile::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

// Hidden, with the target's extension and a name of its own length; a claim is one run's.
void TestPartialFile::createdBesideTheTarget()
{
    PartialFile partial;
    QVERIFY(partial.path().isEmpty());
    QVERIFY(partial.create(m_folder->filePath(QString(200, 'a') + ".webm")));
    const QFileInfo file(partial.path());
    QVERIFY(file.isFile());
    // Made into the video, it is readable as any new file of the user's is.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    QCOMPARE(int(modeOf(partial.path())), int(0666 & ~mask));
    QCOMPARE(file.absolutePath(), QFileInfo(m_folder->path()).absoluteFilePath());
    QVERIFY(file.fileName().startsWith(".ty-partial-"));
    QCOMPARE(file.suffix(), QString("webm"));
    QCOMPARE(file.fileName().size(), QFileInfo(PartialFile::pathBeside(m_folder->filePath("b.webm"))).fileName().size());
    // The mark beside it is claimed; the file itself is never locked, so a file system
    // whose locks are mandatory lets the video be written through other opens.
    const QString mark = PartialFile::markOf(partial.path());
    FileClaim again;
    QVERIFY(!again.claim(mark));
    QVERIFY(!again.claimNew(mark));
    QCOMPARE(FileClaim::stateOf(mark), FileClaim::State::Held);
    QVERIFY(Lock(partial.path()).taken());
}

// The mark goes with the object; the partial file stays for its caller or the next sweep.
void TestPartialFile::markGoesWithTheClaim()
{
    QString path;
    {
        PartialFile partial;
        QVERIFY(partial.create(m_folder->filePath("show.mp4")));
        path = partial.path();
        QVERIFY(QFileInfo(PartialFile::markOf(path)).isFile());
    }
    QVERIFY(QFileInfo(path).isFile());
    QVERIFY(!QFileInfo::exists(PartialFile::markOf(path)));
    QCOMPARE(PartialFile::sweep(m_folder->path()), QStringList{QFileInfo(path).fileName()});
    QVERIFY(QDir(m_folder->path()).isEmpty());
}

void TestPartialFile::notCreated_data()
{
    QTest::addColumn<QString>("folder"); // the target's, in the test's folder
    QTest::addColumn<int>("error");
    QTest::newRow("missing folder") << "missing" << ENOENT;
    QTest::newRow("a file in the folder's place") << "file" << ENOTDIR;
}

// Where no file can be made beside the target, the system tells why, and nothing is left.
void TestPartialFile::notCreated()
{
    QFETCH(QString, folder);
    QFETCH(int, error);
    QVERIFY(makeFile(m_folder->filePath("file")));
    PartialFile partial;
    QVERIFY(!partial.create(m_folder->filePath(folder + "/show.mp4")));
    QCOMPARE(partial.error(), error);
    QVERIFY(partial.path().isEmpty());
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"file"});
}

void TestPartialFile::sweep_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("kept");
    QTest::newRow("claimed") << "claimed" << true;
    QTest::newRow("its run gone") << "gone" << false;
    QTest::newRow("of an older run, claimed by a lock on itself") << "older claimed" << true;
    QTest::newRow("of an older run, gone") << "older gone" << false;
    QTest::newRow("the user's hidden file") << "own" << true;
    QTest::newRow("a link named as a partial file") << "link" << true;
    QTest::newRow("a folder named as a partial file") << "folder" << true;
}

void TestPartialFile::sweep()
{
    QFETCH(QString, kind);
    QFETCH(bool, kept);
    const QString target = m_folder->filePath("show.mp4");
    PartialFile living;
    QString path = PartialFile::pathBeside(target);
    std::unique_ptr<Lock> olderClaim;
    if (kind == "claimed") {
        QVERIFY(living.create(target));
        path = living.path();
    } else if (kind == "gone") {
        // A killed run leaves its mark as it was, no longer claimed.
        QVERIFY(makeFile(path));
        QVERIFY(MarkFixture::writeGone(PartialFile::markOf(path)));
    } else if (kind.startsWith("older")) {
        QVERIFY(makeFile(path));
        if (kind == "older claimed") {
            olderClaim = std::make_unique<Lock>(path);
            QVERIFY(olderClaim->taken());
        }
    } else if (kind == "own") {
        path = m_folder->filePath(".ty-partial-of-my-notes.mp4");
        QVERIFY(QFile(path).open(QIODevice::WriteOnly));
    } else {
        const QString elsewhere = m_folder->filePath("elsewhere.mp4");
        QVERIFY(QFile(elsewhere).open(QIODevice::WriteOnly));
        QVERIFY(kind == "link" ? QFile::link(elsewhere, path) : QDir().mkdir(path));
    }
    const QStringList removed = PartialFile::sweep(m_folder->path());
    QCOMPARE(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), kept);
    QCOMPARE(removed, kept ? QStringList() : QStringList{QFileInfo(path).fileName()});
    QCOMPARE(QFileInfo::exists(PartialFile::markOf(path)), kind == "claimed");
    QVERIFY(!QFileInfo::exists(target));
}

void TestPartialFile::sweepMarks_data()
{
    QTest::addColumn<bool>("claimed");
    QTest::newRow("of a run about to make its partial file") << true;
    QTest::newRow("of a run gone before its partial file") << false;
}

// A mark without its partial file goes only once its run is gone.
void TestPartialFile::sweepMarks()
{
    QFETCH(bool, claimed);
    const QString mark = PartialFile::markOf(PartialFile::pathBeside(m_folder->filePath("show.webm")));
    FileClaim claim;
    QVERIFY(claim.claimNew(mark));
    if (!claimed) {
        claim.release();
        QVERIFY(MarkFixture::writeGone(mark));
    }
    QVERIFY(PartialFile::sweep(m_folder->path()).isEmpty());
    QCOMPARE(QFileInfo::exists(mark), claimed);
}

void TestPartialFile::sweepUnlocked_data()
{
    MarkFixture::addUnlockedRows();
}

// A sweep whose lock on a mark holds keeps the partial file all the same while the run the
// mark names may live: that run's own lock may have failed.
void TestPartialFile::sweepUnlocked()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, ageMs);
    QFETCH(bool, kept);
    const QString path = PartialFile::pathBeside(m_folder->filePath("show.mp4"));
    QVERIFY(makeFile(path));
    QVERIFY(MarkFixture::write(PartialFile::markOf(path), text, ageMs));
    const QStringList removed = PartialFile::sweep(m_folder->path());
    QCOMPARE(QFileInfo::exists(path), kept);
    QCOMPARE(QFileInfo::exists(PartialFile::markOf(path)), kept);
    QCOMPARE(removed, kept ? QStringList() : QStringList{QFileInfo(path).fileName()});
}

QTEST_GUILESS_MAIN(TestPartialFile)
#include "tst_partialfile.moc"
