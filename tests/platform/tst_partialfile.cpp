#include <QtTest>

#include "platform/PartialFile.h"

#include <memory>

#include <sys/stat.h>

namespace {

mode_t modeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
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
    void sweep_data();
    void sweep();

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
    FileClaim again;
    QVERIFY(!again.claim(partial.path()));
    QVERIFY(!again.claimNew(partial.path()));
    QCOMPARE(FileClaim::stateOf(partial.path()), FileClaim::State::Held);
}

void TestPartialFile::sweep_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("kept");
    QTest::newRow("claimed") << "claimed" << true;
    QTest::newRow("its run gone") << "gone" << false;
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
    QString path;
    if (kind == "claimed") {
        QVERIFY(living.create(target));
        path = living.path();
    } else if (kind == "gone") {
        PartialFile gone;
        QVERIFY(gone.create(target));
        path = gone.path();
    } else if (kind == "own") {
        path = m_folder->filePath(".ty-partial-of-my-notes.mp4");
        QVERIFY(QFile(path).open(QIODevice::WriteOnly));
    } else {
        path = PartialFile::pathBeside(target);
        const QString elsewhere = m_folder->filePath("elsewhere.mp4");
        QVERIFY(QFile(elsewhere).open(QIODevice::WriteOnly));
        QVERIFY(kind == "link" ? QFile::link(elsewhere, path) : QDir().mkdir(path));
    }
    const QStringList removed = PartialFile::sweep(m_folder->path());
    QCOMPARE(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), kept);
    QCOMPARE(removed, kept ? QStringList() : QStringList{QFileInfo(path).fileName()});
    QVERIFY(!QFileInfo::exists(target));
}

QTEST_GUILESS_MAIN(TestPartialFile)
#include "tst_partialfile.moc"
