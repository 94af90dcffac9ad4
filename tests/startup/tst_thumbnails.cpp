/*
 * Checks ThubnailProvider in two parts. The static makeThumbnail fits any picture into a 62 by 62
 * grey square. The worker thread takes requests by key and path, emits complete with each key in
 * request order and keeps results for thumbnail(). Pictures are solid red, so the non-grey box
 * that pictureArea finds is exactly where the picture landed. Every thread case ends with
 * requestStop and wait, or with stop, so no thread outlives its provider.
 */
#include <QtTest>

#include "app/ThubnailProvider.h"

namespace {

// The background colour; any pixel that differs from it counts as picture.
const QColor kGrey(101, 101, 101);

QImage filled(const QSize& size, const QColor& color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// The rectangle of the thumbnail that is not grey.
QRect pictureArea(const QImage& thumbnail)
{
    QRect area;
    // Unites 1 by 1 rects, so an all-grey thumbnail gives a null QRect.
    for (int y = 0; y < thumbnail.height(); ++y) {
        for (int x = 0; x < thumbnail.width(); ++x) {
            if (thumbnail.pixelColor(x, y) != kGrey)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

} // namespace

class TestThumbnails : public QObject
{
    Q_OBJECT

private slots:
    void pictureFitsCentredOnGrey_data();
    void pictureFitsCentredOnGrey();
    void requestsBecomeThumbnails();
    void skippedRequestGivesNone();
    void requestWakesAnIdleThread();
    void stopRequestEndsAnIdleThread();
    void stopEndsTheThreadFromItsPause();

private:
    QString writePicture(const QString& name, const QSize& size) const;
    QTemporaryDir m_folder;
};

QString TestThumbnails::writePicture(const QString& name, const QSize& size) const
{
    const QString path = m_folder.filePath(name);
    // An empty path comes back when saving fails.
    return filled(size, Qt::red).save(path) ? path : QString();
}

void TestThumbnails::pictureFitsCentredOnGrey_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("area");
    // 124 by 62 halves to 62 by 31 and is centred at (62-31)/2 = 15. For 200 by 99 the factor 0.31
    // gives a height of 30, offset (62-30)/2 = 16.
    QTest::newRow("wide") << QSize(124, 62) << QRect(0, 15, 62, 31);
    QTest::newRow("tall") << QSize(62, 124) << QRect(15, 0, 31, 62);
    QTest::newRow("small square is enlarged") << QSize(31, 31) << QRect(0, 0, 62, 62);
    QTest::newRow("odd") << QSize(200, 99) << QRect(0, 16, 62, 30);
    // A null image still gives a full grey square of the usual size.
    QTest::newRow("no picture") << QSize() << QRect();
}

void TestThumbnails::pictureFitsCentredOnGrey()
{
    QFETCH(QSize, size);
    QFETCH(QRect, area);
    const QImage thumbnail = ThubnailProvider::makeThumbnail(size.isValid() ? filled(size, Qt::red) : QImage());
    QCOMPARE(thumbnail.size(), QSize(62, 62));
    QCOMPARE(thumbnail.format(), QImage::Format_ARGB32);
    QCOMPARE(pictureArea(thumbnail), area);
    if (!area.isEmpty())
        QCOMPARE(thumbnail.pixelColor(area.center()), QColor(Qt::red));
}

void TestThumbnails::requestsBecomeThumbnails()
{
    ThubnailProvider provider(nullptr);
    QSignalSpy complete(&provider, &ThubnailProvider::complete);
    provider.appendRequest(QStringLiteral("wide"), writePicture(QStringLiteral("wide.png"), QSize(124, 62)));
    provider.appendRequest(QStringLiteral("missing"), m_folder.filePath(QStringLiteral("none.png")));
    // Nothing is made before the thread starts.
    QVERIFY(provider.thumbnail(QStringLiteral("wide")).isNull());
    provider.start();
    QTRY_COMPARE_WITH_TIMEOUT(complete.count(), 2, 10000);
    QCOMPARE(complete.at(0).at(0).toString(), QStringLiteral("wide"));
    // Completion follows request order, and the unreadable request completes too.
    QCOMPARE(complete.at(1).at(0).toString(), QStringLiteral("missing"));
    QCOMPARE(pictureArea(provider.thumbnail(QStringLiteral("wide"))), QRect(0, 15, 62, 31));
    // A picture that cannot be read still gets its grey square.
    QCOMPARE(pictureArea(provider.thumbnail(QStringLiteral("missing"))), QRect());
    QVERIFY(!provider.thumbnail(QStringLiteral("missing")).isNull());
    provider.requestStop();
    QVERIFY(provider.wait(10000));
}

void TestThumbnails::skippedRequestGivesNone()
{
    ThubnailProvider provider(nullptr);
    QSignalSpy complete(&provider, &ThubnailProvider::complete);
    const QString path = writePicture(QStringLiteral("square.png"), QSize(10, 10));
    // The third argument marks the request to be skipped: it gets neither a complete signal nor a
    // thumbnail, while the next request is still served.
    provider.appendRequest(QStringLiteral("skipped"), path, true);
    provider.appendRequest(QStringLiteral("next"), path);
    provider.start();
    QTRY_COMPARE_WITH_TIMEOUT(complete.count(), 1, 10000);
    QCOMPARE(complete.at(0).at(0).toString(), QStringLiteral("next"));
    QVERIFY(provider.thumbnail(QStringLiteral("skipped")).isNull());
    provider.requestStop();
    QVERIFY(provider.wait(10000));
    // No late signal arrives for the skipped request once the thread has stopped.
    QCOMPARE(complete.count(), 1);
}

void TestThumbnails::requestWakesAnIdleThread()
{
    ThubnailProvider provider(nullptr);
    QSignalSpy complete(&provider, &ThubnailProvider::complete);
    provider.start();
    // The request is added only after the thread runs, so it reaches an idle thread.
    QTRY_VERIFY(provider.isRunning());
    // The idle thread waits for requests without a timeout: only the request wakes it.
    provider.appendRequest(QStringLiteral("late"), writePicture(QStringLiteral("late.png"), QSize(10, 10)));
    QTRY_COMPARE_WITH_TIMEOUT(complete.count(), 1, 10000);
    QCOMPARE(complete.at(0).at(0).toString(), QStringLiteral("late"));
    provider.requestStop();
    QVERIFY(provider.wait(10000));
}

void TestThumbnails::stopRequestEndsAnIdleThread()
{
    ThubnailProvider provider(nullptr);
    provider.start();
    QTRY_VERIFY(provider.isRunning());
    provider.requestStop();
    QVERIFY(provider.wait(10000));
}

void TestThumbnails::stopEndsTheThreadFromItsPause()
{
    ThubnailProvider provider(nullptr);
    QSignalSpy complete(&provider, &ThubnailProvider::complete);
    provider.appendRequest(QStringLiteral("one"), writePicture(QStringLiteral("one.png"), QSize(10, 10)));
    provider.start();
    // In the idle pause after the request.
    QTRY_COMPARE_WITH_TIMEOUT(complete.count(), 1, 10000);
    QElapsedTimer stopping;
    stopping.start();
    provider.stop();
    // The time is only logged and not checked; isFinished right after stop shows that stop waited
    // for the thread to end.
    qInfo("stop took %lld ms", stopping.elapsed());
    QVERIFY(provider.isFinished());
}

QTEST_GUILESS_MAIN(TestThumbnails)
#include "tst_thumbnails.moc"
