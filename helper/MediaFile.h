#pragma once

#include <QString>

// What libavformat makes of a media file name or file.
namespace MediaFile {

// True when the file name's extension names a container that can be written.
bool isWritableFormat(const QString& path);
// False when the container the path's extension names cannot hold the video the encoder
// writes for the container format names (a file name extension without the dot).
bool takesVideoOf(const QString& path, const QString& format);
// True when the path's extension and the format (a file name extension without the dot)
// name the same container.
bool isContainerOf(const QString& path, const QString& format);
// True when the file opens as media and holds at least one stream: it was written whole.
bool hasStreams(const QString& path);
// The file's length in milliseconds; 0 when it does not open as media or tells none.
qint64 durationMs(const QString& path);
// How long after the file's start its first picture shows, in microseconds, once the times a
// stream without them (AVI) lacks are made up: where the codec reorders pictures, the first
// one comes a frame late. 0 when the file has no video.
qint64 firstPictureDelayUs(const QString& path);

} // namespace MediaFile
