/*
 * Locates a few Qt functions by library and mangled symbol. It reads a function's first bytes both
 * as they sit in memory and as the backing library file holds them, so a test can tell whether a
 * hook left them patched.
 */
#include "support/QtTargets.h"

#include "platform/hooks/ProcessMemory.h"
#include "platform/hooks/QtFunctionHook.h"

#include <QFile>

#include <cstring>

void* QtTarget::address() const
{
    return libraryFunction(library, symbol);
}

QVector<QtTarget> qtTargets()
{
    return {
        {"QApplication::widgetAt", "libQt5Widgets.so.5", "_ZN12QApplication8widgetAtERK6QPoint"},
        {"QWindow::geometry", "libQt5Gui.so.5", "_ZNK7QWindow8geometryEv"},
        {"QTextDocument::setDefaultTextOption", "libQt5Gui.so.5",
         "_ZN13QTextDocument20setDefaultTextOptionERK11QTextOption"},
        {"QLabel::setText", "libQt5Widgets.so.5", "_ZN6QLabel7setTextERK7QString"},
    };
}

const QtTarget& qtTarget(const char* name)
{
    // Built once on first call; a name not in the list ends the process through qFatal.
    static const QVector<QtTarget> targets = qtTargets();
    for (const QtTarget& target : targets) {
        if (std::strcmp(target.name, name) == 0)
            return target;
    }
    qFatal("no Qt target %s", name);
}

QByteArray fileBytes(const void* address, int size)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    const MemoryRegion region = regionAt(at);
    QFile file(QString::fromStdString(region.path));
    // The file position is the mapping's file offset plus the address's distance from the
    // mapping's start. An anonymous mapping, or a failed open or seek, yields an empty array.
    if (region.path.empty() || !file.open(QIODevice::ReadOnly) || !file.seek(qint64(region.fileOffset + (at - region.start))))
        return QByteArray();
    return file.read(size);
}

QByteArray memoryBytes(const void* address, int size)
{
    return QByteArray(static_cast<const char*>(address), size);
}
