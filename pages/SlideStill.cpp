/*
 * Renders a slide's preview still, fitted within 460x277 at the project's aspect, with its caption
 * drawn over it.
 */
#include "pages/SlideStill.h"

#include "model/ProjectFile.h"
#include "model/ProjectItemSimple.h"

namespace {

const QSize kStillBounds(460, 277);

} // namespace

QImage slideStill(const ProjectFile& project, ProjectItem& item)
{
    // KeepAspectRatio with integer maths: 1920x1080 becomes 460x258.
    const QSize size = project.resolution.size().scaled(kStillBounds, Qt::KeepAspectRatio);
    if (size.isEmpty())
        return QImage();
    auto* photo = dynamic_cast<ProjectItemSimple*>(&item);
    // Simple slides give their motion frame at position 0.0; other items render their plain
    // picture.
    QImage image = photo ? photo->motionFrame(size.width(), size.height(), project.scale_to_fit,
                                              project.blur_background, 0.0)
                         : item.renderImage(size.width(), size.height(), false, project.scale_to_fit,
                                            project.blur_background);
    if (!image.isNull())
        item.drawText(image);
    return image;
}
