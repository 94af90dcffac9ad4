/*
 * Default PageServices behaviour for a run without a program: no history, the system temporary
 * folder, every question answered false, no files chosen and no message shown. current() returns
 * the application object when it derives from PageServices, and otherwise one static NoProgram.
 */
#include "pages/PageServices.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// PageServices has a protected constructor, so this empty subclass exists to provide an instance
// with the defaults.
class NoProgram : public PageServices
{
};

} // namespace

PageServices& PageServices::current()
{
    static NoProgram none;
    // The cast gives null when there is no application object or when it does not derive from
    // PageServices.
    auto* program = dynamic_cast<PageServices*>(QCoreApplication::instance());
    return program ? *program : none;
}

HistoryModel* PageServices::historyModel() const
{
    return nullptr;
}

QString PageServices::tempFolder()
{
    return QDir::tempPath();
}

bool PageServices::confirmClearHistory()
{
    return false;
}

bool PageServices::confirmClearProject()
{
    return false;
}

bool PageServices::confirmOverwriteAllSlidesText()
{
    return false;
}

bool PageServices::confirmReplaceFile(const QString&)
{
    return false;
}

bool PageServices::confirmOtherVideoFolder(const QString&, const QString&)
{
    return false;
}

QStringList PageServices::chooseAudioFiles()
{
    return {};
}

void PageServices::showAudioNotAddedMessage(const QStringList&) {}

void PageServices::showNoImagesInFolderMessage() {}

void PageServices::showPhotosNotAddedMessage(const QStringList&) {}

void PageServices::showMissingFilesMessage(const QStringList&) {}

void PageServices::showSlideshowCreationError(const QString&) {}
