/*
 * Builds every message box, question and file dialog the program shows, on top of CSystemTools.
 * Each public confirm or show method picks interface texts by TextId and passes them through ask
 * or tell. Those format the text with richMessage and call messageBox, and ask is true only when
 * messageBox returns 2. The helpers in the anonymous namespace turn paths and reason lines into
 * escaped, numbered text. They also keep names and paths from breaking at their hyphens. The file
 * dialogs start at, and store, folders in SettingsProvider::instance(), and skip that step when it
 * is null.
 */
#include "slideshow/Ui.h"

#include "app/SettingsProvider.h"
#include "app/audio/AudioFilesController.h"
#include "model/picture/ImageLoader.h"
#include "pages/InterfaceText.h"
#include "pages/ReasonText.h"
#include "pages/StyleIds.h"
#include "pages/TyStyle.h"
#include "platform/Reason.h"
#include "slideshow/AboutDialog2.h"
#include "slideshow/Application.h"
#include "slideshow/MainWindow.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CDialogMessage.h"
#include "uilib/controls/CPanel.h"
#include "uilib/style/CStyle.h"
#include "uilib/style/Cpalette.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <QVersionNumber>

// Has no members; each Ui allocates one through d.
struct Ui::Private
{
};

namespace {

// isPresent counts this single space as no title, and it is also what the boxes get as their own
// title.
const QString kNoTitle = QStringLiteral(" ");
// The first line of a failed composition.
const QString kFailureCode = QStringLiteral("ERR_GENERATOR");
constexpr int kErrorIcon = 6;
constexpr int kInfoIcon = 7;
constexpr int kQuestionIcon = 8;
// The cap on the numbered lines in numberedList; noticesText counts the lines beyond it.
constexpr int kMostListedFiles = 10;
// Masks an Unsaved value to 0 to 3, the index range of the title tables in showCannotSave and
// showNotSavedAtClose.
constexpr int kUnsavedBoth = Ui::UnsavedSettings | Ui::UnsavedProject;

QString titleSpan(const QString& text)
{
    // The four-argument arg fills %1 to %4 in one pass, so a "%1" inside the title is not
    // substituted again.
    return QStringLiteral("<span style='font-size:%1px; font-weight:%2; color:%3;'>%4</span>")
        .arg(QString::number(16), QString::number(600), currentPalette()->textColor().name(QColor::HexArgb), text);
}

QStringList reasonTexts(const QStringList& lines)
{
    QStringList texts;
    for (const QString& line : lines)
        texts << reasonText(line);
    return texts;
}

// The text, then each reason a line, in Russian.
QString withReasons(const QString& text, const QStringList& reasons)
{
    // With no reasons, the text comes back unchanged.
    if (reasons.isEmpty())
        return text;
    return text + Ui::noticesText(reasonTexts(reasons));
}

// The first ten lines numbered and escaped, and more in place of the rest, in a left-aligned
// block that begins with lead.
QString numberedList(const QStringList& lines, const QString& more, const QString& lead = QString())
{
    QStringList numbered;
    // With 12 lines, this makes "1. …" through "10. …", and the check below appends more. With 10
    // lines, nothing is appended.
    for (int i = 0; i < lines.size() && i < kMostListedFiles; ++i)
        numbered.append(QStringLiteral("%1. %2").arg(i + 1).arg(QDir::toNativeSeparators(lines.at(i)).toHtmlEscaped()));
    if (lines.size() > kMostListedFiles)
        numbered.append(more);
    // lead goes before the first item inside the block. Items are joined with "\n", which
    // richMessage later turns into "<br>".
    return QStringLiteral("<div style='text-align: left;'>%1</div>").arg(lead + numbered.join(QLatin1Char('\n')));
}

QString cleanFolder(const QString& folder)
{
    // Making the path absolute and then cleaned lets "/v/" and "/a/../v" compare equal to "/v".
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

// Where the video went when that is not the settings' folder for videos.
QString otherFolderText(const QString& file)
{
    const SettingsProvider* settings = SettingsProvider::instance();
    const QString folder = QFileInfo(file).absolutePath();
    // An empty file, no settings or the settings' own folder all give an empty text, so
    // showSlideshowReady adds nothing.
    if (file.isEmpty() || !settings || cleanFolder(settings->folder()) == cleanFolder(folder))
        return QString();
    return interfaceText(TextId::ReadyFolder).arg(QDir::toNativeSeparators(folder).toHtmlEscaped());
}

// A name or path is read as one word: it breaks at no hyphen of its own, only where it is too
// long for a line.
QString unbrokenAtHyphens(QString text)
{
    // U+2011 looks like a hyphen but allows no line break at it.
    return text.replace(QLatin1Char('-'), QChar(0x2011));
}

// Each path the text quotes, «/…», breaks only after a folder's name: its first slash stays with
// the name after it, and its hyphens are unbroken.
QString withQuotedPathsUnbroken(const QString& text)
{
    // Built once. Group 1 is everything after the opening slash up to the closing quote.
    static const QRegularExpression quotedPath(QStringLiteral("«/([^»]+)»"));
    QString result;
    int from = 0;
    for (auto matches = quotedPath.globalMatch(text); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        // For "in «/tmp/a-b»", this appends "in «/", then a word joiner U+2060, then "tmp/a‑b"
        // with a non-breaking hyphen. The closing quote is copied by the next step.
        result += text.midRef(from, match.capturedStart(1) - from) + QChar(0x2060) + unbrokenAtHyphens(match.captured(1));
        from = match.capturedEnd(1);
    }
    // Appends the tail after the last match, or the whole text when nothing matched.
    return result + text.midRef(from);
}

// The body, then the paths, each unbroken at its hyphens.
QString pathsText(int body, const QStringList& paths)
{
    QStringList unbroken;
    for (const QString& path : paths)
        unbroken << unbrokenAtHyphens(QDir::toNativeSeparators(path));
    // The body, a line break, then one path bare or several in a numbered block.
    return interfaceText(body) + QLatin1Char('\n') + Ui::missingFilesText(unbroken);
}

bool isPresent(const QString& title)
{
    return !title.isEmpty() && title != kNoTitle;
}

} // namespace

Ui::Ui(Application* app)
    : CSystemTools(app), d(new Private)
{
}

Ui::~Ui() = default;

QString Ui::richMessage(const QString& body, const QString& title)
{
    QString text;
    // With both present, the result is the heading, a 12-pixel gap line, then the body. With only
    // one present, it is that one as the heading followed by a break. With neither, it is empty.
    if (isPresent(title) && !body.isEmpty())
        text = titleSpan(title) + QStringLiteral("<span style='font-size:%1px;'><br>&nbsp;<br></span>").arg(12) + body;
    else if (isPresent(title))
        text = titleSpan(title) + QStringLiteral("<br>");
    else if (!body.isEmpty())
        text = titleSpan(body) + QStringLiteral("<br>");
    // This runs on the whole built text, so line breaks in both the title and the body become
    // "<br>".
    return text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

QString Ui::missingFilesText(const QStringList& files)
{
    // A single file gets no number. Zero or several files go through the numbered block, which
    // starts on a new line.
    if (files.size() == 1)
        return QDir::toNativeSeparators(files.first()).toHtmlEscaped();
    return numberedList(files, QStringLiteral("..."), QStringLiteral("\n"));
}

QString Ui::noticesText(const QStringList& lines)
{
    // With 13 lines, more is 3 and the counted text follows the tenth item. With ten or fewer,
    // numberedList never appends it.
    if (lines.size() == 1)
        return QLatin1Char('\n') + QDir::toNativeSeparators(lines.first()).toHtmlEscaped();
    const int more = lines.size() - kMostListedFiles;
    return numberedList(lines, more > 0 ? interfaceTextForCount(TextId::ReadyMoreFilesForms, more) : QString());
}

bool Ui::ask(int title, int body, int noButton, int yesButton)
{
    // A body id of 0 means the question has no body.
    return ask(title, body ? interfaceText(body) : QString(), noButton, yesButton);
}

bool Ui::ask(int title, const QString& body, int noButton, int yesButton, int defaultButton)
{
    const QString text = richMessage(body, interfaceText(title));
    // The default button is passed through, and messageBox's 2 stands for the second, yes button.
    return messageBox(text, kNoTitle, kQuestionIcon, interfaceText(noButton), interfaceText(yesButton), QString(),
                      nullptr, QString(), nullptr, defaultButton)
           == 2;
}

void Ui::tell(int title, const QString& body, int button)
{
    tell(interfaceText(title), body, button);
}

void Ui::tell(const QString& title, const QString& body, int button)
{
    messageBox(richMessage(body, title), kNoTitle, kErrorIcon, interfaceText(button));
}

bool Ui::confirmClearHistory()
{
    return ask(TextId::ClearHistoryQuestion, 0, TextId::ClearHistoryCancel, TextId::ClearHistoryConfirm);
}

bool Ui::confirmClearProject()
{
    return ask(TextId::ClearProjectQuestion, 0, TextId::ClearProjectCancel, TextId::ClearProjectConfirm);
}

bool Ui::confirmNewProject()
{
    // The no button reuses the clear-history cancel text.
    return ask(TextId::NewProjectQuestion, 0, TextId::ClearHistoryCancel, TextId::NewProjectConfirm);
}

bool Ui::confirmOpenWithMissingFiles()
{
    return ask(TextId::MissingFilesTitle, TextId::MissingFilesQuestion, TextId::MissingFilesCancel,
               TextId::MissingFilesResume);
}

bool Ui::confirmOverwriteAllSlidesText()
{
    return ask(TextId::OverwriteTextsQuestion, 0, TextId::OverwriteTextsCancel, TextId::OverwriteTextsConfirm);
}

bool Ui::confirmReplaceFile(const QString& path)
{
    const QFileInfo file(path);
    const QString name = unbrokenAtHyphens(file.fileName());
    const QString body = interfaceText(TextId::ReplaceFileQuestion)
                             .arg(QDir::toNativeSeparators(file.absolutePath()).toHtmlEscaped(), name.toHtmlEscaped());
    // A default of 1 makes Return pick the button that keeps the file.
    return ask(TextId::ReplaceFileTitle, body, TextId::ReplaceFileCancel, TextId::ReplaceFileConfirm, 1);
}

bool Ui::confirmOtherVideoFolder(const QString& missing, const QString& other)
{
    const QString body = interfaceText(TextId::FolderMissingQuestion)
                             .arg(QDir::toNativeSeparators(missing).toHtmlEscaped(),
                                  QDir::toNativeSeparators(other).toHtmlEscaped());
    return ask(TextId::FolderMissingTitle, body, TextId::FolderMissingCancel, TextId::FolderMissingConfirm);
}

void Ui::showSlideshowCreationError(const QString& text)
{
    // "ERR_GENERATOR\nno space" keeps only "no space". A lone code line stays, because at least
    // one line must remain.
    QStringList lines = text.split(QLatin1Char('\n'));
    // The failure code says nothing a line after it does not say better.
    if (lines.size() > 1 && lines.first() == kFailureCode)
        lines.removeFirst();
    // Reason texts are joined and their quoted paths made unbreakable before the whole is escaped.
    // Escaping leaves «, » and the joiner characters as they are.
    tell(TextId::CreationErrorTitle, withQuotedPathsUnbroken(reasonTexts(lines).join(QLatin1Char('\n'))).toHtmlEscaped(),
         TextId::Ok);
}

void Ui::tellNotAdded(int title, int body, int button, const QStringList& notAdded)
{
    tell(title, withReasons(interfaceText(body), notAdded), button);
}

void Ui::showAudioNotAddedMessage(const QStringList& notAdded)
{
    tellNotAdded(TextId::AudioNotAddedTitle, TextId::AudioNotAddedBody, TextId::AudioNotAddedClose, notAdded);
}

void Ui::showPhotosNotAddedMessage(const QStringList& notAdded)
{
    tellNotAdded(TextId::PhotosNotAddedTitle, TextId::PhotosNotAddedBody, TextId::PhotosNotAddedClose, notAdded);
}

void Ui::showNoImagesInFolderMessage()
{
    tell(TextId::NoImagesTitle, interfaceText(TextId::NoImagesBody), TextId::NoImagesClose);
}

void Ui::showMissingFilesMessage(const QStringList& files)
{
    tell(TextId::MissingFilesFound, missingFilesText(files), TextId::MissingFilesOk);
}

void Ui::tellPaths(int title, int body, const QStringList& paths)
{
    tell(title, pathsText(body, paths), TextId::Ok);
}

void Ui::showSetAside(SetAside file, const QString& path, bool kept)
{
    struct Texts
    {
        int title;
        int keptBody;
        int notKeptBody;
    };
    // The rows follow the order of SetAside, since int(file) indexes them. Both history cases
    // share one title.
    static const Texts texts[] = {
        {TextId::AutosaveKeptAsideTitle, TextId::AutosaveKeptAsideBody, TextId::AutosaveNotKeptAsideBody},
        {TextId::SettingsKeptAsideTitle, TextId::SettingsKeptAsideBody, TextId::SettingsNotKeptAsideBody},
        {TextId::HistoryKeptAsideTitle, TextId::HistoryKeptAsideBody, TextId::HistoryNotKeptAsideBody},
        {TextId::HistoryKeptAsideTitle, TextId::OtherHistoryKeptAsideBody, TextId::OtherHistoryNotKeptAsideBody},
    };
    const Texts& text = texts[int(file)];
    tellPaths(text.title, kept ? text.keptBody : text.notKeptBody, {path});
}

void Ui::showCannotSave(int unsaved, const QStringList& where, const QStringList& problems)
{
    // Indexed by unsaved & 3: 0 for temporary files, 1 for settings, 2 for the project, and 3 for
    // both, which gets the general title.
    static const int titles[] = {TextId::TempFilesNotWrittenTitle, TextId::SettingsNotSavedTitle,
                                 TextId::ProjectNotSavedTitle, TextId::CannotSaveTitle};
    QStringList reasons;
    QStringList bare;
    for (int i = 0; i < where.size(); ++i) {
        // value(i) gives an empty string past the end of problems, so the places without a problem
        // are listed bare.
        const QString problem = problems.value(i);
        if (problem.isEmpty()) {
            bare << where.at(i);
            continue;
        }
        // Each place with a known problem becomes its own escaped folder-not-written reason line.
        const Reason reason(Reason::FolderNotWritten, {unbrokenAtHyphens(QDir::toNativeSeparators(where.at(i))), problem});
        reasons << reasonText(reason.text()).toHtmlEscaped();
    }
    // The bare places follow in one block under the generic body.
    if (!bare.isEmpty())
        reasons << pathsText(TextId::CannotSaveBody, bare);
    tell(titles[unsaved & kUnsavedBoth], reasons.join(QLatin1Char('\n')), TextId::Ok);
}

void Ui::showNotSavedAtClose(int unsaved, const QStringList& paths)
{
    // Both 0 and 3 fall back to the general title.
    static const int titles[] = {TextId::NotSavedAtCloseTitle, TextId::SettingsNotSavedAtCloseTitle,
                                 TextId::ProjectNotSavedAtCloseTitle, TextId::NotSavedAtCloseTitle};
    tellPaths(titles[unsaved & kUnsavedBoth], TextId::NotSavedAtCloseBody, paths);
}

void Ui::showOpenError(const QString& path)
{
    // Anything that is not a folder is left to the base class.
    if (!QFileInfo(path).isDir())
        return CSystemTools::showOpenError(path);
    messageBox(interfaceText(TextId::OpenFolderFailed).arg(path), QString(), kErrorIcon);
}

int Ui::showSlideshowReady(bool withoutOpenButton, const QString& file, const QStringList& notices)
{
    QString body = interfaceText(TextId::ReadyBody);
    const QString otherFolder = otherFolderText(file);
    if (!otherFolder.isEmpty())
        body += QStringLiteral("\n\n") + otherFolder;
    if (!notices.isEmpty())
        body += QStringLiteral("\n\n") + withReasons(interfaceText(TextId::ReadyNotices), notices);
    // runDialog may end with the dialog already deleted. The QPointer then reads null, and the
    // delete below does nothing.
    QPointer<CDialogMessage> dialog = new CDialogMessage(mainWindow());
    dialog->setText(richMessage(body, interfaceText(TextId::ReadyTitle)));
    dialog->setIcon(QString());
    CPanel* buttons = dialog->buttonPanel();
    // A widget holds only one layout, so the old one must go before the column can be installed.
    delete buttons->layout();
    auto* column = new QVBoxLayout(buttons);
    column->setContentsMargins(32, 32, 32, 46);
    column->setSpacing(8);
    if (!withoutOpenButton) {
        column->addSpacing(24);
        auto* open = new CButton(StyleKind::GreenButton48, QStringLiteral(":/folder-outline.svg"));
        open->setText(interfaceText(TextId::ReadyOpenFolder));
        // The id 1 is what runDialog returns when this button is pressed.
        dialog->addButton(1, open, true);
    }
    const int result = runDialog(dialog);
    delete dialog.data();
    return result;
}

void Ui::showUpdateAvailable(const QString& newVersion, const QString& newFeaturesUrl, const QString& downloadUrl)
{
    // Only the version number the reply starts with is shown, never markup it may carry.
    const QString version = QVersionNumber::fromString(newVersion).toString().toHtmlEscaped();
    const QString body = interfaceText(TextId::NewVersion) + QStringLiteral(" <b>") + version
                         + QStringLiteral("</b><br>") + interfaceText(TextId::UpdateRead) + QLatin1Char(' ')
                         + linkHtml(newFeaturesUrl, interfaceText(TextId::UpdateNewFeatures), 0);
    const int answer = messageBox(richMessage(body, interfaceText(TextId::UpdateAvailable)), kNoTitle, kInfoIcon,
                                  interfaceText(TextId::UpdateNoticeCancel), interfaceText(TextId::Download));
    // 2 is the second, Download button; any other answer opens nothing.
    if (answer == 2)
        openUrl(downloadUrl);
}

QStringList Ui::chooseAudioFiles()
{
    SettingsProvider* settings = SettingsProvider::instance();
    // The filters, joined by spaces, fill the placeholder of the audio filter text.
    const QString filter = interfaceText(TextId::AudioFiles).arg(audioFileNameFilters().join(QLatin1Char(' ')));
    const QStringList files = getOpenFileNames(interfaceText(TextId::OpenAudioTitle), filter,
                                               settings ? settings->lastOpenAudioPath() : QString());
    if (!files.isEmpty() && settings)
        settings->setLastOpenAudioPath(QFileInfo(files.first()).absolutePath());
    return files;
}

QStringList Ui::chooseImageFiles()
{
    const QString filter = QStringLiteral("%1 (%2)").arg(interfaceText(TextId::ImageFiles),
                                                         supportedImageFilters().join(QLatin1Char(' ')));
    return getOpenFileNames(interfaceText(TextId::OpenImagesTitle), filter, QString());
}

QString Ui::chooseImageFolder()
{
    SettingsProvider* settings = SettingsProvider::instance();
    FileDialogRequest request;
    request.kind = FileDialogRequest::ExistingDirectory;
    request.parent = QApplication::activeWindow();
    request.title = interfaceText(TextId::AddFolder);
    request.startPath = settings ? settings->lastOpenFilePath() : QString();
    request.options = QFileDialog::ShowDirsOnly;
    // value(0) gives an empty string when the dialog returns no folder, and then nothing is
    // stored.
    const QString folder = showFileDialog(request).value(0);
    if (!folder.isEmpty() && settings)
        settings->setLastOpenFilePath(folder);
    return folder;
}

void Ui::setupStyle()
{
    // The palette is parented to Ui. It is registered and made current by name before the base
    // set-up runs.
    auto* palette = new TyStyle(this);
    style()->registerPalette(palette);
    style()->setCurrentStyle(palette->name());
    CSystemTools::setupStyle();
}

void Ui::showAbout()
{
    // The timer's context is this, so the call is dropped if Ui is destroyed before the next pass
    // of the loop.
    QTimer::singleShot(0, this, [this] {
        QPointer<AboutDialog2> dialog = new AboutDialog2(mainWindow());
        runDialog(dialog);
        delete dialog.data();
    });
}

void Ui::openUpdatePage()
{
    // When the application object is not an Application, qobject_cast gives null and nothing
    // opens.
    if (auto* app = qobject_cast<Application*>(QCoreApplication::instance()))
        openUrl(app->webAddress());
}

CWindow* Ui::createMainWindow()
{
    return new MainWindow(nullptr);
}
