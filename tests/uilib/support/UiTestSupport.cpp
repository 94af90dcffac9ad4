/*
 * Shared helpers for UI tests. UiTestEnvironment owns the application and a settings store in its
 * own folder and publishes itself through a static pointer. ManualAnimationClock takes over Qt's
 * animation driver so tests step time by hand, and NestedLoopWatchdog ends nested loops that hang.
 * The painting helpers render at set device pixel ratios, and the pointer, mouse and key helpers
 * send input through a window's handle. textsNotWhole reports clipped or elided labels and
 * buttons, and DarkTestPalette is registered once on the current style.
 */
#include "UiTestSupport.h"

#include "uilib/controls/CButton.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/shell/CApplicaiton.h"
#include "uilib/shell/CSettingsStorage.h"
#include "uilib/shell/CSystemTools.h"
#include "uilib/style/CPainterScope.h"
#include "uilib/style/CStyle.h"
#include "uilib/style/ColorUtils.h"

#include <QApplication>
#include <QCursor>
#include <QDataStream>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOption>
#include <QTimerEvent>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace {
// Set by the environment's constructor and cleared by its destructor, so only one environment is
// reachable at a time.
UiTestEnvironment* s_environment = nullptr;
}

UiTestEnvironment::UiTestEnvironment(int& argc, char** argv)
{
    // Set before the application is created, so metrics do not depend on the screen's DPI.
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
    m_app.reset(new CApplicaiton(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("ty_uitest"));
    m_settings.reset(new CSettingsStorage(m_folder.filePath(QStringLiteral("settings.ini")),
                                          QSettings::IniFormat, nullptr));
    m_app->setSettings(m_settings.get());
    s_environment = this;
}

UiTestEnvironment::~UiTestEnvironment()
{
    // The pointer is cleared first, so settings() returns null while the storage and application
    // are torn down.
    s_environment = nullptr;
    m_settings.reset();
    m_app.reset();
}

UiTestEnvironment* UiTestEnvironment::instance()
{
    return s_environment;
}

CSettingsStorage* UiTestEnvironment::settings()
{
    return s_environment ? s_environment->m_settings.get() : nullptr;
}

// Qt reads the wall clock while its driver is stopped, and under load that time leaked into the
// first step of an animation. So this clock keeps running while installed and only rewinds when
// Qt stops it, as Qt restarts its own time then.
ManualAnimationClock::ManualAnimationClock()
{
    // install() makes this clock Qt's animation driver; start is called only if it is not already
    // running.
    install();
    if (!isRunning())
        QAnimationDriver::start();
    // Brings Qt's last tick to this clock's time.
    advanceAnimation();
}

ManualAnimationClock::~ManualAnimationClock()
{
    QAnimationDriver::stop();
    uninstall();
}

// The first three passes deliver those queued steps so the animation is running before time moves.
// The last pass delivers events posted by the tick. Two calls of advance(100) with no stop in
// between leave m_elapsed at 200.
void ManualAnimationClock::advance(int ms)
{
    // Starting an animation and then its timer are two queued steps.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::sendPostedEvents();
    m_elapsed += ms;
    advanceAnimation();
    QCoreApplication::sendPostedEvents();
}

void ManualAnimationClock::start()
{
    // Rewinds to zero because Qt restarts its own time whenever the driver starts.
    m_elapsed = 0;
    QAnimationDriver::start();
}

void ManualAnimationClock::stop()
{
    m_elapsed = 0;
}

// The timer starts at once; loop may be null, in which case only popups and modals are closed.
NestedLoopWatchdog::NestedLoopWatchdog(int timeoutMs, QEventLoop* loop)
    : m_loop(loop), m_timer(startTimer(timeoutMs))
{
}

// Runs once. It records that it fired, fails the test unless a timeout was expected, exits the
// loop with code 1, closes every popup, then rejects dialogs or closes other modals. The loop
// stops when closing leaves the same modal active, so it cannot spin forever.
void NestedLoopWatchdog::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer)
        return;
    killTimer(m_timer);
    m_fired = true;
    if (!m_expected)
        QTest::qFail("a nested event loop did not end in time", __FILE__, __LINE__);
    if (m_loop)
        m_loop->exit(1);
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        if (modal == QApplication::activeModalWidget())
            break;
    }
}

QList<double> testRatios()
{
    return {1.0, 1.25, 1.5, 2.0};
}

// Adds one row per ratio named like "@1.25"; the caller must already have added a single double
// column.
void addRatioRows()
{
    for (double ratio : testRatios())
        QTest::addRow("@%g", ratio) << ratio;
}

QImage paintAtRatio(const QSize& logicalSize, double ratio, const std::function<void(QPainter*)>& paint,
                    const QColor& background)
{
    // Rounds up so partial pixels are covered: a width of 10 at 1.25 gives 12.5, so 13 device
    // pixels.
    QImage image(int(std::ceil(logicalSize.width() * ratio)), int(std::ceil(logicalSize.height() * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter works in logical coordinates.
    image.setDevicePixelRatio(ratio);
    image.fill(background);
    QPainter painter(&image);
    paint(&painter);
    return image;
}

QImage renderWidget(QWidget* widget, double ratio, const QColor& background)
{
    // Only DrawChildren is passed, so the widget's window background is not drawn and the fill
    // colour shows wherever the widget paints nothing.
    return paintAtRatio(widget->size(), ratio, [widget](QPainter* painter) {
        widget->render(painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }, background);
}

QImage paintInScope(const QSize& logicalSize, double ratio, const std::function<void(CPainterScope&)>& paint)
{
    return paintAtRatio(logicalSize, ratio, [&](QPainter* painter) {
        QStyleOption option;
        option.rect = QRect(QPoint(), logicalSize);
        CPainterScope scope(painter, &option);
        paint(scope);
    });
}

// Returned without a parent; the caller owns it.
QMimeData* fileUrlsMime(const QStringList& paths)
{
    auto* mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    mime->setUrls(urls);
    return mime;
}

// Writes a square SVG of side by side units filled with color, and returns the path, or an empty
// string if the file cannot be opened or not all bytes are written.
QString writeSquareSvg(const QString& path, int side, const char* color)
{
    const QByteArray svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                                          "viewBox=\"0 0 %1 %1\"><rect width=\"%1\" height=\"%1\" fill=\"%2\"/></svg>")
                               .arg(side)
                               .arg(QLatin1String(color))
                               .toUtf8();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(svg) != svg.size())
        return QString();
    return path;
}

QColor devicePixel(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Scales to device pixels and rounds down: point (2.5, 0) at ratio 1.5 maps to x 3.75, so pixel 3.
QColor logicalPixel(const QImage& image, const QPointF& point)
{
    const double ratio = image.devicePixelRatio();
    return image.pixelColor(int(std::floor(point.x() * ratio)), int(std::floor(point.y() * ratio)));
}

// Focus only holds in an active window, so it returns false when the window never becomes active.
bool KeyRecordingWindow::focusChild(QWidget* child)
{
    show();
    activateWindow();
    if (!QTest::qWaitForWindowActive(this))
        return false;
    child->setFocus();
    return child->hasFocus();
}

void KeyRecordingWindow::keyPressEvent(QKeyEvent* event)
{
    keys.append(event->key());
}

// Converts to ARGB32 so every format is compared the same way; an empty image counts as flat.
bool isFlatImage(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull())
        return true;
    const QRgb first = argb.pixel(0, 0);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (line[x] != first)
                return false;
        }
    }
    return true;
}

// Builds saved-geometry bytes in a fixed field order under the Qt 4.0 stream format: a header, the
// normal rect twice, a zero, the maximised flag and a zero byte, the screen width, then the rect
// again.
QByteArray geometrySavedOn(int screenWidth, const QRect& normal, bool maximised)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_0);
    stream << quint32(0x1D9D0CB) << quint16(3) << quint16(0) << normal << normal << qint32(0) << quint8(maximised)
           << quint8(0) << qint32(screenWidth) << normal;
    return bytes;
}

// Greedy wrap on spaces, with empty words dropped. A word wider than width still gets its own
// line; for example, "a b c" with room for "a b" gives "a b" and "c".
QStringList wrappedLines(const QFontMetricsF& metrics, const QString& text, qreal width)
{
    QStringList lines;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = lines.isEmpty() ? QString() : lines.last() + QLatin1Char(' ') + word;
        if (!lines.isEmpty() && metrics.horizontalAdvance(longer) <= width)
            lines.last() = longer;
        else
            lines.append(word);
    }
    return lines;
}

namespace {

// Where part of the widget's rectangle is hidden by a parent's edge.
bool cutByParent(QWidget* widget, const QRect& rect)
{
    // True when any part of rect lies outside the widget's visible region.
    return !(QRegion(rect) - widget->visibleRegion()).isEmpty();
}

QString labelNotWhole(CWidgetText* label)
{
    const QRect box = label->contentsRect();
    const QFontMetricsF metrics(label->font());
    // Wrapped when word wrap or a line limit is set, otherwise the text is taken as one line.
    const QStringList lines = label->wordWrap() || label->wrapLines() > 0 ? wrappedLines(metrics, label->text(), box.width())
                                                : QStringList{label->text()};
    qreal widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // Lines stand on whole pixels, as the text layout places them.
    const QFontMetrics whole(label->font());
    // The last line's leading is not counted: 2 lines with spacing 17 and leading 1 need 33
    // pixels.
    const int height = lines.size() * whole.lineSpacing() - whole.leading();
    // Whole means not elided, fitting the box in both width and height, and not cut by a parent;
    // an empty string means nothing to report.
    if (!label->isElided() && widest <= box.width() && height <= box.height() && !cutByParent(label, box))
        return QString();
    return QStringLiteral("\"%1\" in %2 lines of %3x%4 in %5x%6%7")
        .arg(label->text())
        .arg(lines.size())
        .arg(widest)
        .arg(height)
        .arg(box.width())
        .arg(box.height())
        .arg(label->isElided() ? QStringLiteral(", elided") : QString());
}

QString buttonNotWhole(CButton* button)
{
    if (!button->isTextElided() && !cutByParent(button, button->rect()))
        return QString();
    return QStringLiteral("\"%1\" in %2x%3, elided %4").arg(button->text()).arg(button->width()).arg(button->height())
        .arg(button->isTextElided());
}

} // namespace

QString textsNotWhole(QWidget* widget)
{
    // A paint tells the labels and buttons whether they elide.
    widget->grab();
    QStringList cut;
    for (CWidgetText* label : widget->findChildren<CWidgetText*>()) {
        if (label->isVisible() && !label->text().trimmed().isEmpty())
            cut.append(labelNotWhole(label));
    }
    for (CButton* button : widget->findChildren<CButton*>()) {
        if (button->isVisible() && !button->text().isEmpty())
            cut.append(buttonNotWhole(button));
    }
    // Drops the empty results of whole texts, so an empty return means every text is whole.
    cut.removeAll(QString());
    return cut.join(QStringLiteral("; "));
}

DarkTestPalette::DarkTestPalette(QObject* parent)
    : Cpalette(parent)
{
}

QString DarkTestPalette::name() const
{
    return QStringLiteral("DarkTest");
}

bool DarkTestPalette::isDark() const
{
    return true;
}

QColor DarkTestPalette::color(int role) const
{
    switch (role) {
    case 0: return QColor(0x3D8FE0);
    case 2:
    case 9: return QColor(0x2B2B2F);
    case 6: return QColor(0x202024);
    case 3: return colorWithAlpha(Qt::white, 0.16);
    default: return Cpalette::color(role);
    }
}

ColorSet DarkTestPalette::colorSet(int kind) const
{
    switch (kind) {
    case 4: return ColorSet(QColor(0x38383C), QColor(0x38383C), QColor(0x38383C), QColor(0x303034));
    case 5: {
        const QColor outline = colorWithAlpha(Qt::white, 0.16);
        const QColor focus = color(0);
        return ColorSet(outline, colorWithAlpha(Qt::white, 0.3), outline, colorWithAlpha(Qt::white, 0.08), focus,
                        focus, focus, colorWithAlpha(Qt::white, 0.08));
    }
    default: return Cpalette::colorSet(kind);
    }
}

// Registers the palette once. It is a child of the style, so if the style is deleted the QPointer
// turns null and the next call registers a new palette on the current style.
Cpalette* registerDarkTestPalette()
{
    CStyle* style = CSystemTools::instance()->style();
    static QPointer<Cpalette> palette;
    if (!palette) {
        palette = new DarkTestPalette(style);
        style->registerPalette(palette);
    }
    return palette;
}

QPoint WindowPointer::local(const QPoint& global) const
{
    // Subtracts the window's top-left corner to get window-local coordinates for QTest.
    return global - m_window.geometry().topLeft();
}

void WindowPointer::press(const QPoint& global)
{
    m_at = global;
    QTest::mousePress(m_window.windowHandle(), Qt::LeftButton, {}, local(global));
}

void WindowPointer::move(const QPoint& global)
{
    m_at = global;
    QTest::mouseMove(m_window.windowHandle(), local(global));
}

void WindowPointer::release()
{
    // Releases at the last pressed or moved point.
    QTest::mouseRelease(m_window.windowHandle(), Qt::LeftButton, {}, local(m_at));
}

void WindowPointer::click(QWidget* child)
{
    m_at = child->mapToGlobal(child->rect().center());
    // Moves the real cursor to the child's centre and handles the resulting events before
    // clicking, so hover state matches the click.
    QCursor::setPos(m_at);
    QCoreApplication::processEvents();
    QTest::mouseClick(m_window.windowHandle(), Qt::LeftButton, {}, local(m_at));
}

void typeText(QWidget* widget, const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        // A surrogate pair is sent as one key event of two units; for example, a character outside
        // the BMP becomes a single Key_unknown click carrying both units.
        const int units = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, units), Qt::NoModifier);
        i += units - 1;
    }
}

bool clickAsUser(CButton* button)
{
    QSignalSpy clicked(button, &CButton::clicked);
    // Pending layouts are applied first so the button sits at its final geometry; returns true if
    // clicked fires at once or within 5 seconds.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    WindowPointer(*button->window()).click(button);
    return clicked.count() > 0 || clicked.wait(5000);
}

QPoint WindowMouse::inWindow(QWidget* widget, const QPoint& pos) const
{
    // mapTo needs m_window to be an ancestor of widget; the result is in that window's
    // coordinates.
    return widget->mapTo(m_window, pos);
}

void WindowMouse::press(QWidget* widget, const QPoint& pos)
{
    QTest::mousePress(m_window->windowHandle(), Qt::LeftButton, {}, inWindow(widget, pos));
}

void WindowMouse::move(QWidget* widget, const QPoint& pos)
{
    QTest::mouseMove(m_window->windowHandle(), inWindow(widget, pos));
}

void WindowMouse::release(QWidget* widget, const QPoint& pos)
{
    QTest::mouseRelease(m_window->windowHandle(), Qt::LeftButton, {}, inWindow(widget, pos));
}
