// The music section of the project page: empty, with three tracks (one playing), and while a
// drop of music files is allowed; in the light and the dark look.

#include "Gallery.h"

#include "model/ProjectFile.h"
#include "model/ProjectItemColor.h"
#include "model/transition/TransitionType.h"
#include "pages/AudioBox.h"
#include "pages/VideoPlayerWidget.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CDragDrop.h"
#include "uilib/controls/CListWidget.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

#include <memory>

namespace {

std::unique_ptr<ProjectFile> boxProject()
{
    // A project holding one colour item with TransitionNone, and an audio offset and fade set. The
    // tracks sheet and the drop sheet each build a fresh one.
    auto project = std::make_unique<ProjectFile>();
    project->insertItems({new ProjectItemColor(4000, TransitionNone)}, -1);
    project->audio_offset = -2;
    project->audio_fade = 1;
    return project;
}

// The box under its preview panel, as on the project page.
struct BoxSheet
{
    BoxSheet()
    {
        box = new AudioBox(&panel, &window);
        box->updateTexts();
        // The size is fitted before showing, and the events run after it, so the first shot sees a
        // laid-out box.
        fit();
        window.show();
        settleGallery();
    }

    // As wide as the footer asks.
    void fit()
    {
        // The width is at least 500. For example, a hint of 620 gives a 640-wide window with the
        // box at x 10, 620 wide.
        const int width = qMax(500, box->sizeHint().width());
        window.resize(width + 20, 260);
        box->setGeometry(10, 10, width, 240);
    }

    QImage shot(double ratio = 1.0)
    {
        // The width is fitted again before each shot, because setting a project can change the
        // box's size hint.
        fit();
        settleGallery();
        return renderWidget(&window, ratio);
    }

    QWidget window;
    VideoPlayerWidget panel;
    AudioBox* box;
};

} // namespace

TY_GALLERY_ENTRY("audio-box")
{
    QTemporaryDir dir;
    for (bool dark : {false, true}) {
        useAppStyle(dark);
        ManualAnimationClock clock;
        {
            BoxSheet sheet;
            clock.advance(1000);
            page.add(sheet.shot(), QStringLiteral("empty"), dark);
        }
        {
            // The project is declared before the sheet, so the sheet is destroyed first and never
            // outlives the project it was given.
            auto project = boxProject();
            // The third track's name carries markup-like text and an entity.
            project->audio_files = galleryTracks(dir, QStringLiteral("<i>Finale &amp; coda"));
            BoxSheet sheet;
            sheet.panel.setProject(project.get());
            sheet.box->setProject(project.get());
            settleGallery();
            // The look of a playing row, without an audio device.
            auto* rows = sheet.box->list()->dragDrop()->layout();
            // The second item of the list's layout is marked playing. The dynamic_cast skips the
            // item if it is not a row widget.
            if (auto* row = dynamic_cast<AudioBox::RowWidget*>(rows->itemAt(1)->widget()))
                row->playButton()->setChecked(true);
            clock.advance(1000);
            page.add(sheet.shot(), QStringLiteral("tracks"), dark);
            // The second shot is rendered at ratio 2 and saved with @2 in its name.
            page.add(sheet.shot(2.0), QStringLiteral("tracks"), dark, 2.0);
        }
        {
            auto project = boxProject();
            BoxSheet sheet;
            sheet.panel.setProject(project.get());
            sheet.box->setProject(project.get());
            settleGallery();
            const QString song = dir.filePath(QStringLiteral("Dropped song.mp3"));
            // The dropped file is created empty in the temporary folder before its URL is offered.
            QFile(song).open(QIODevice::WriteOnly);
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(song)});
            QWidget* content = sheet.box->list()->widget();
            // The drag points at the middle of the list content, 10 pixels from its top.
            const QPoint point(content->width() / 2, 10);
            QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, {});
            // Enter, then move, puts the list into its drop look before the shot.
            QApplication::sendEvent(content, &enter);
            QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(content, &move);
            clock.advance(1000);
            page.add(sheet.shot(), QStringLiteral("drop"), dark);
            QDragLeaveEvent leave;
            // The leave event is sent after the shot, so the list leaves the drop look before the
            // sheet is destroyed.
            QApplication::sendEvent(content, &leave);
        }
    }
}
