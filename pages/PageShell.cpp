/*
 * Each shell call or question a page makes goes through the matching function in functions(),
 * falling back to a local helper when that function is empty. The helpers reach either
 * CSystemTools or PageServices::current(). functions() is one shared static, so a function put in
 * it is used by every later call until it is emptied again.
 */
#include "pages/PageShell.h"

#include "pages/PageServices.h"
#include "uilib/shell/CSystemTools.h"

#include <QApplication>

namespace PageShell {

namespace {

bool showWithTools(const QString& path)
{
    CSystemTools* tools = CSystemTools::instance();
    // Returns false without calling anything when no CSystemTools instance exists.
    return tools && tools->showInFolder(path);
}

bool openWithTools(const QString& target)
{
    CSystemTools* tools = CSystemTools::instance();
    return tools && tools->openUrl(target);
}

bool askClearHistory()
{
    return PageServices::current().confirmClearHistory();
}

QString folderDialog(const QString& title, const QString& startFolder)
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::ExistingDirectory;
    request.parent = QApplication::activeWindow();
    request.title = title;
    request.startPath = startFolder;
    request.options = QFileDialog::ShowDirsOnly;
    // value(0) gives the first chosen path, or an empty QString when the returned list is empty.
    return CSystemTools::showFileDialog(request).value(0);
}

QStringList audioDialog()
{
    return PageServices::current().chooseAudioFiles();
}

void tellAudioNotAdded(const QStringList& notAdded)
{
    PageServices::current().showAudioNotAddedMessage(notAdded);
}

} // namespace

Functions& functions()
{
    // Built on first use and kept for the program's life; every slot starts empty, so the real
    // calls are used until one is filled.
    static Functions installed;
    return installed;
}

bool showInFolder(const QString& path)
{
    // An installed function replaces the real call entirely: when it is set, the helper is never
    // called.
    return functions().showInFolder ? functions().showInFolder(path) : showWithTools(path);
}

bool openUrl(const QString& target)
{
    return functions().openUrl ? functions().openUrl(target) : openWithTools(target);
}

bool confirmClearHistory()
{
    return functions().confirmClearHistory ? functions().confirmClearHistory() : askClearHistory();
}

QString chooseFolder(const QString& title, const QString& startFolder)
{
    return functions().chooseFolder ? functions().chooseFolder(title, startFolder) : folderDialog(title, startFolder);
}

QStringList chooseAudioFiles()
{
    return functions().chooseAudioFiles ? functions().chooseAudioFiles() : audioDialog();
}

void showAudioNotAddedMessage(const QStringList& notAdded)
{
    if (functions().showAudioNotAddedMessage)
        functions().showAudioNotAddedMessage(notAdded);
    else
        tellAudioNotAdded(notAdded);
}

} // namespace PageShell
