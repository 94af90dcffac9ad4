#pragma once

#include <QImage>

class ProjectFile;
class ProjectItem;

// The still of a slide in the preview, within 460x277 at the project's aspect: its first motion
// frame or its picture, with its caption. Null for a project of no size.
QImage slideStill(const ProjectFile& project, ProjectItem& item);
