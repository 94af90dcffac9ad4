#pragma once

#include "platform/Reason.h"

#include <QString>

// The interface text that says a reason of the catalogue in Russian.
int reasonTextId(Reason::Id id);

// A line of ty_helper, ty_convert or the program's jobs as the interface shows it: a reason
// of the catalogue in Russian, with its arguments in place (those that are reasons of their
// own in Russian too, beginning in lower case, FFmpeg's and the system's texts as they are);
// any other line as it is.
QString reasonText(const QString& line);
