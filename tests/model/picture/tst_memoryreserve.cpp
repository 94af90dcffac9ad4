#include <QtTest>

#include "model/picture/MemoryReserve.h"

#include <QImage>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Allocations pass while the count is above zero; the one that finds it at zero fails, as
// where memory is short until something is freed, and the count stops.
std::atomic_int g_allocationsToPass{-1};

bool failsNow()
{
    int left = g_allocationsToPass.load();
    while (left >= 0) {
        if (g_allocationsToPass.compare_exchange_weak(left, left - 1))
            return left == 0;
    }
    return false;
}

} // namespace

// Every allocation of the program, Qt's included, as the standard's own one: a failure calls
// the new handler and tries again, or throws where there is none.
void* operator new(std::size_t size)
{
    for (;;) {
        if (!failsNow()) {
            if (void* block = std::malloc(size ? size : 1))
                return block;
        }
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

class TestMemoryReserve : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pictureWorkWhereAnAllocationFails_data();
    void pictureWorkWhereAnAllocationFails();
    void spentUntilRenewed();
};

void TestMemoryReserve::initTestCase()
{
    MemoryReserve::keep();
}

// Qt's conversion and smooth scaling of a large picture, spread over the thread pool, with
// one of their allocations failing: each gives the whole picture.
void TestMemoryReserve::pictureWorkWhereAnAllocationFails_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("passing");
    for (const int passing : {0, 1, 2, 3, 5, 8}) {
        QTest::addRow("converted, %d passing", passing) << QImage::Format_Grayscale8 << QSize(2000, 1500) << passing;
        QTest::addRow("scaled, %d passing", passing) << QImage::Format_RGB32 << QSize(500, 375) << passing;
    }
}

void TestMemoryReserve::pictureWorkWhereAnAllocationFails()
{
    QFETCH(QImage::Format, format);
    QFETCH(QSize, size);
    QFETCH(int, passing);
    QImage picture(2000, 1500, format);
    picture.fill(QColor(160, 160, 160));
    MemoryReserve::renew();

    g_allocationsToPass = passing;
    const QImage result = format == QImage::Format_RGB32
        ? picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        : picture.convertToFormat(QImage::Format_RGB32);
    const bool failed = g_allocationsToPass.exchange(-1) < 0;

    QVERIFY2(failed, "the work took fewer allocations");
    QCOMPARE(result.size(), size);
    for (const QPoint& point : {QPoint(0, 0), QPoint(size.width() / 2, size.height() / 2),
                                QPoint(size.width() - 1, size.height() - 1)})
        QCOMPARE(result.pixel(point), qRgb(160, 160, 160));
}

// One failure spends the reserve: the next throws until it is set aside again. The calls are
// the allocation functions', which a compiler may not leave out as it may a new expression.
void TestMemoryReserve::spentUntilRenewed()
{
    MemoryReserve::renew();
    g_allocationsToPass = 0;
    ::operator delete(::operator new(64));

    g_allocationsToPass = 0;
    QVERIFY_EXCEPTION_THROWN(::operator delete(::operator new(64)), std::bad_alloc);

    MemoryReserve::renew();
    g_allocationsToPass = 0;
    ::operator delete(::operator new(64));
    QCOMPARE(g_allocationsToPass.load(), -1);
}

QTEST_GUILESS_MAIN(TestMemoryReserve)
#include "tst_memoryreserve.moc"
