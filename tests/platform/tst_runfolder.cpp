#include <QtTest>

#include "platform/RunFolder.h"
#include "support/MarkFixture.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <memory>
#include <utime.h>

// Run folders: claimed while their process lives, swept once it is gone.
class TestRunFolder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void claimMakesTheFolder();
    void failedClaim_data();
    void failedClaim();
    void sweep_data();
    void sweep();
    void sweepUnlocked_data();
    void sweepUnlocked();

private:
    QString folder(const QString& name) const { return m_root->filePath(name); }
    // A folder with the mark of a run that is gone.
    bool makeLeftOver(const QString& path) const;

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<QTemporaryDir> m_other;
};

void TestRunFolder::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    m_other = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid() && m_other->isValid());
}

bool TestRunFolder::makeLeftOver(const QString& path) const
{
    {
        RunFolder killed;
        if (!killed.claim(path))
            return false;
    }
    return QFile(path + "/work.bin").open(QIODevice::WriteOnly) && MarkFixture::writeGone(RunFolder::markOf(path));
}

void TestRunFolder::claimMakesTheFolder()
{
    RunFolder run;
    QVERIFY(run.claim(folder("a/b/run")));
    QVERIFY(QFileInfo(folder("a/b/run")).isDir());
    // A claim is one process's: a second one fails while the first lives.
    RunFolder again;
    QVERIFY(!again.claim(folder("a/b/run")));
    QVERIFY(QFile(folder("a file")).open(QIODevice::WriteOnly));
    QVERIFY(!again.claim(folder("a file/run")));
}

void TestRunFolder::failedClaim_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("kept"); // the folder stays
    QTest::newRow("a file in the parent's place") << "under a file" << ENOTDIR << false;
    QTest::newRow("the mark's path too long") << "long path" << ENAMETOOLONG << false;
    QTest::newRow("claimed by another") << "claimed" << EWOULDBLOCK << true;
}

// A claim that fails says why in the system's words, and removes the folder it made: nothing
// is left for a later sweep. Another's folder stays.
void TestRunFolder::failedClaim()
{
    QFETCH(QString, kind);
    QFETCH(int, error);
    QFETCH(bool, kept);
    QString path = folder("run");
    RunFolder other;
    if (kind == "under a file") {
        QVERIFY(QFile(folder("a file")).open(QIODevice::WriteOnly));
        path = folder("a file/run");
    } else if (kind == "long path") {
        // The folder's path takes the most a path may have, less than its mark's name.
        QString parent = m_root->path();
        while (parent.size() + 1 + NAME_MAX < PATH_MAX - 6)
            parent += '/' + QString(200, 'p');
        path = parent + '/' + QString(PATH_MAX - 6 - parent.size() - 1, 'r');
    } else {
        QVERIFY(other.claim(path));
    }
    RunFolder run;
    QVERIFY(!run.claim(path));
    QCOMPARE(run.failure(), QString::fromLocal8Bit(std::strerror(error)));
    QCOMPARE(QFileInfo(path).isDir(), kept);
    // A claim that holds says nothing.
    QVERIFY(run.claim(folder("elsewhere")));
    QCOMPARE(run.failure(), QString());
}

void TestRunFolder::sweep_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("kept");
    QTest::newRow("claimed") << "claimed" << true;
    QTest::newRow("its run gone") << "gone" << false;
    QTest::newRow("no mark, changed just now") << "new" << true;
    QTest::newRow("no mark, unchanged for two minutes") << "old" << false;
    QTest::newRow("run gone, a run inside claimed") << "claimed inside" << true;
    QTest::newRow("run gone, a run inside gone") << "gone inside" << false;
    QTest::newRow("link to a left-over folder") << "link" << true;
    QTest::newRow("a file") << "file" << true;
}

// Only folders of runs that are gone go; a link is neither followed nor removed.
void TestRunFolder::sweep()
{
    QFETCH(QString, kind);
    QFETCH(bool, kept);
    const QString path = folder("run");
    RunFolder living;
    if (kind == "claimed") {
        QVERIFY(living.claim(path));
    } else if (kind == "gone") {
        QVERIFY(makeLeftOver(path));
    } else if (kind == "new" || kind == "old") {
        QVERIFY(QDir().mkpath(path + "/video"));
        const time_t changed = std::time(nullptr) - (kind == "old" ? 120 : 0);
        const utimbuf times{changed, changed};
        QCOMPARE(::utime(QFile::encodeName(path).constData(), &times), 0);
    } else if (kind == "claimed inside" || kind == "gone inside") {
        QVERIFY(makeLeftOver(path));
        QVERIFY(kind == "claimed inside" ? living.claim(path + "/helper") : makeLeftOver(path + "/helper"));
    } else if (kind == "link") {
        QVERIFY(makeLeftOver(m_other->filePath("run")));
        QVERIFY(QFile::link(m_other->filePath("run"), path));
    } else {
        QVERIFY(QFile(path).open(QIODevice::WriteOnly));
    }
    const QStringList removed = RunFolder::sweep(m_root->path());
    QCOMPARE(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), kept);
    QCOMPARE(removed, kept ? QStringList() : QStringList{"run"});
    if (kind == "link")
        QVERIFY(QFileInfo::exists(m_other->filePath("run/work.bin")));
}

void TestRunFolder::sweepUnlocked_data()
{
    MarkFixture::addUnlockedRows();
}

// A sweep whose lock on a mark holds keeps the folder all the same while the run the mark
// names may live: that run's own lock may have failed.
void TestRunFolder::sweepUnlocked()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, ageMs);
    QFETCH(bool, kept);
    const QString path = folder("run");
    QVERIFY(QDir().mkpath(path));
    QVERIFY(MarkFixture::write(RunFolder::markOf(path), text, ageMs));
    const QStringList removed = RunFolder::sweep(m_root->path());
    QCOMPARE(QFileInfo::exists(path), kept);
    QCOMPARE(removed, kept ? QStringList() : QStringList{"run"});
}

QTEST_GUILESS_MAIN(TestRunFolder)
#include "tst_runfolder.moc"
