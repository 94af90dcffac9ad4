/*
 * Collects and drives the gallery's entries and the helpers they share. Each TY_GALLERY_ENTRY
 * creates a static GalleryRegistrar that appends its function to a function-local registry, and
 * galleryEntries() returns a sorted copy of that registry. A runner hands each entry a
 * GalleryPage, which stores the rendered shots with their state, dark flag and ratio, and switches
 * between the base and the dark palette. The free helpers build throwaway audio tracks in a
 * temporary folder, let pending events run, and compose several top-level windows into one image.
 */
#include "Gallery.h"

#include "uilib/shell/CSystemTools.h"
#include "uilib/style/CStyle.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace {

// A function-local static is built on first call. The registrars run during static initialisation
// of other files, in no fixed order, so a namespace-scope list might not exist yet when they
// append to it.
QList<GalleryEntry>& registry()
{
    static QList<GalleryEntry> entries;
    return entries;
}

QString baseStyleName()
{
    // QPointer turns null if the palette is destroyed, so a new one is made and registered on the
    // next call. It is parented to the style.
    static QPointer<Cpalette> base;
    if (!base) {
        CStyle* style = CSystemTools::instance()->style();
        base = new Cpalette(style);
        style->registerPalette(base);
    }
    return base->name();
}

} // namespace

AudioTrack galleryTrack(const QTemporaryDir& dir, const QString& name, qint64 ms)
{
    AudioTrack track;
    track.fileName = dir.filePath(name + QStringLiteral(".mp3"));
    track.wavFileName = dir.filePath(name + QStringLiteral(".wav"));
    track.duration_ms = ms;
    // The temporary QFile is destroyed at the end of the statement, so an empty WAV is created and
    // closed at once.
    QFile(track.wavFileName).open(QIODevice::WriteOnly);
    return track;
}

QList<AudioTrack> galleryTracks(const QTemporaryDir& dir, const QString& lastName)
{
    // The durations are 185000 ms (3:05), 3725000 ms (1:02:05, over an hour) and 59500 ms (under a
    // minute).
    return {galleryTrack(dir, QStringLiteral("Morning walk"), 185000),
            galleryTrack(dir, QStringLiteral("A very long name of a song recorded live at the summer festival by the lake"),
                         3725000),
            galleryTrack(dir, lastName, 59500)};
}

void settleGallery()
{
    // Events posted while earlier ones are handled wait for a later round, so a single pass would
    // not be enough.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

bool showExposed(QWidget* window)
{
    window->show();
    if (QTest::qWaitForWindowExposed(window))
        return true;
    qWarning("%s was not exposed", window->metaObject()->className());
    return false;
}

QImage compositeWindows(const QList<QWidget*>& windows, const QColor& background)
{
    settleGallery();
    QRect area;
    for (QWidget* window : windows)
        area |= window->geometry();
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    // Gray shows wherever no window covers the bounding box.
    image.fill(QColor(0x888888));
    QPainter painter(&image);
    for (QWidget* window : windows) {
        // Only the first window gets the given backdrop. The windows above it stay transparent so
        // they do not hide it outside their own pixels.
        const QColor under = window == windows.first() ? background : QColor(Qt::transparent);
        painter.drawImage(window->geometry().topLeft() - area.topLeft(), renderWidget(window, 1.0, under));
    }
    return image;
}

QString GalleryShot::fileName(const QString& entry) const
{
    QString name = entry;
    if (!state.isEmpty())
        name += QLatin1Char('-') + state;
    if (dark)
        name += QStringLiteral("-dark");
    if (ratio > 0)
        name += QLatin1Char('@') + QString::number(ratio);
    return name + QStringLiteral(".png");
}

void GalleryPage::add(const QImage& image, const QString& state, bool dark, double ratio)
{
    m_shots.append(GalleryShot{state, dark, ratio, image});
}

void GalleryPage::usePalette(bool dark)
{
    const QString name = dark ? registerDarkTestPalette()->name() : baseStyleName();
    CSystemTools::instance()->style()->setCurrentStyle(name);
}

QList<GalleryEntry> galleryEntries()
{
    // The registry is copied and then sorted, so it keeps its registration order. std::sort is not
    // stable, so two entries with the same name come back in no fixed order.
    QList<GalleryEntry> entries = registry();
    std::sort(entries.begin(), entries.end(),
              [](const GalleryEntry& a, const GalleryEntry& b) { return a.name < b.name; });
    return entries;
}

GalleryRegistrar::GalleryRegistrar(const char* name, GalleryFunction function)
{
    registry().append(GalleryEntry{QString::fromUtf8(name), function});
}
