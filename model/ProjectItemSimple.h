#pragma once

#include "model/ProjectItemTransition.h"
#include "model/SlideInterfaces.h"
#include "model/picture/ImageLoader.h"

#include <QRectF>
#include <QSize>

// A photo slide: a picture file, turned by its angle and moved by its motion.
class ProjectItemSimple : public ProjectItemTransition, public IFileSourceItem
{
public:
    ProjectItemSimple();
    ProjectItemSimple(const QString& fileName, int time_ms, int transition,
                      QObject* parent = nullptr);

    ProjectItem* clone() const override;
    void readJson(const QJsonObject& object) override;
    void writeJson(QJsonObject& object) const override;
    using ProjectItem::renderImage;
    QImage renderImage(int width, int height, bool withText, bool scaleToFit,
                       bool blurBackground) override;

    QString fileName() const override { return m_fileName; }
    bool fileExists() const override;

    int angle() const { return m_angle; }
    int motion() const { return m_motion; } // a MotionType
    void setMotion(int motion) { m_motion = motion; }
    // Turns the picture by another 90 degrees, after 270 back to 0.
    void rotate();

    // One frame of a motion effect (a MotionType) at progress 0..10000, without caption;
    // motion 0 gives the still picture.
    QImage renderMotion(int motion, int width, int height, bool scaleToFit, bool blurBackground,
                        double progress);
    // renderMotion with the slide's own motion.
    QImage motionFrame(int width, int height, bool scaleToFit, bool blurBackground,
                       double progress);
    void motionFrame(QImage& out, int width, int height, bool scaleToFit, bool blurBackground,
                     double progress);
    // The part of the enlarged picture a motion shows at that progress.
    static QRectF motionCrop(int motion, const QSize& enlarged, double progress);

    // Makes the caches the slide's frames at that size draw from (the enlarged picture and its
    // blurred fill for a motion, else the still picture), as its first frame would. Runs on
    // any one thread while no other touches the slide.
    void preparePicture(int width, int height, bool scaleToFit, bool blurBackground);
    void clearCaches();
    // Why the picture file could not be shown when it was last loaded; empty when it was.
    QString pictureProblem() const { return m_pictureProblem; }

private:
    QImage turned(const QImage& picture) const;
    QImage stillPicture(int width, int height, bool scaleToFit, bool blurBackground);
    QImage enlargedPicture(int width, int height);
    // The enlarged picture, made for a width x height frame when the cache holds none.
    const QImage& enlarged(int width, int height);
    // The picture file loaded upright and turned by the angle, its problem kept.
    QImage loadPicture(const ImageLoader::DecodeSize& decodeSize);
    // The result of a step from the loaded picture; where memory did not suffice for it (a
    // null result), the photo is named for memory.
    QImage pictureStep(QImage result);
    // A loaded picture turned by the angle has no transparent corners.
    bool keepsOpaque() const;
    // The blurred background for a width x height frame, made from the picture when the
    // cache holds none of that size.
    const QImage& blurredFill(const QImage& picture, int width, int height);

    QString m_fileName;
    int m_angle = 0;
    int m_motion = 0;
    QString m_pictureProblem;
    QSize m_storedSize; // of the picture as its file stores it, when last loaded

    // Picture caches, never copied.
    QImage m_enlarged;
    QImage m_blurred;
    QSize m_cachedSize;
    QImage m_still;
};
