// The message box with one to three buttons and the remember box and the text input, in the
// library's palettes and the application's; every question and message of the program, the ready
// dialog, the update notice and the about box in the application's palettes, whose kinds they
// use. Each dialog is drawn where it opens, in place of its modal loop.

#include "Gallery.h"
#include "GalleryProgramSettings.h"

#include "app/ToolkitTranslations.h"
#include "platform/Reason.h"
#include "slideshow/Ui.h"
#include "uilib/controls/CDialog.h"
#include "uilib/shell/CSystemTools.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <QTranslator>

#include <cerrno>
#include <memory>

namespace {

// app picks the application's style, and false picks the library's page palette; dark picks the
// dark variant in either case.
struct Palette
{
    bool app;
    bool dark;
};

const QList<Palette> kAppPalettes = {{true, false}, {true, true}};
// Shots come in this order: library light, library dark, application light, application dark.
const QList<Palette> kAllPalettes = QList<Palette>{{false, false}, {false, true}} + kAppPalettes;

// The program's service beside the gallery's own, made once and ended with the application.
Ui* programUi()
{
    // QPointer turns null if the Ui is destroyed, and the next call then makes a new one.
    // Parenting it to the application instance ends it together with the application.
    static QPointer<Ui> ui;
    if (!ui) {
        ui = new Ui(nullptr);
        ui->setParent(QCoreApplication::instance());
    }
    return ui;
}

CSystemTools* tools()
{
    return CSystemTools::instance();
}

// While it lives, every dialog the service runs is added to the page as the next state and
// closed at once, answering 0.
class DialogShots
{
public:
    // Only one runner is active at a time. A second DialogShots alive at once replaces this
    // runner, and whichever destructor runs first clears it for both.
    explicit DialogShots(GalleryPage& page, const QList<Palette>& palettes = kAppPalettes)
        : m_page(page), m_palettes(palettes)
    {
        CSystemTools::setDialogRunner([this](CDialog* dialog) {
            dialog->showModeless(CWindow::CursorScreen);
            // At its own size where the offscreen screen, 600 pixels tall, cut it short.
            dialog->resize(dialog->preferredSize());
            // Application palettes add "-app" to the state. With kAllPalettes, "one-button" is
            // added twice, light and dark, and "one-button-app" twice.
            const QString state = m_palette.app ? m_state + QStringLiteral("-app") : m_state;
            m_page.add(compositeWindows({dialog}), state, m_palette.dark);
            // Closing right after the shot lets the message call return without waiting for a
            // user.
            dialog->close();
            return 0;
        });
    }
    ~DialogShots() { CSystemTools::setDialogRunner({}); }

    // Runs show once in each palette, naming its shots after state.
    template <class Show>
    void inEachPalette(const QString& state, Show show)
    {
        m_state = state;
        for (const Palette& palette : m_palettes) {
            m_palette = palette;
            palette.app ? useAppStyle(palette.dark) : m_page.usePalette(palette.dark);
            show();
            settleGallery();
        }
        // Each call ends on the library's light palette.
        m_page.usePalette(false);
    }

private:
    GalleryPage& m_page;
    const QList<Palette> m_palettes;
    QString m_state;
    // Library light, used until the first palette is taken.
    Palette m_palette{false, false};
};

// Numbers run from 4001: a count of 12 gives IMG_4001.jpg to IMG_4012.jpg.
QStringList missingPhotos(int count)
{
    QStringList files;
    for (int i = 1; i <= count; ++i)
        files.append(QStringLiteral("/home/anna/Фото/Отпуск 2026/IMG_%1.jpg").arg(4000 + i));
    return files;
}

} // namespace

TY_GALLERY_ENTRY("messages-box")
{
    // Every state here is shot in all four palettes, so the library's own palettes are covered as
    // well.
    DialogShots shots(page, kAllPalettes);
    const QString text = QStringLiteral("Проект был изменён. Сохранить изменения перед закрытием?");
    shots.inEachPalette("one-button", [] { tools()->messageBox(QStringLiteral("Файл сохранён.")); });
    shots.inEachPalette("two-buttons", [&] {
        tools()->messageBox(text, QString(), 8, QStringLiteral("Нет"), QStringLiteral("Да"));
    });
    shots.inEachPalette("three-buttons", [&] {
        tools()->messageBox(text, QString(), 8, QStringLiteral("Отмена"), QStringLiteral("Не сохранять"),
                            QStringLiteral("Сохранить"));
    });
    shots.inEachPalette("remember", [&] {
        // The flag is passed as true together with a label, so the box also carries the option not
        // to ask again.
        bool remember = true;
        tools()->messageBox(text, QString(), 8, QStringLiteral("Нет"), QStringLiteral("Да"), QString(), &remember,
                            QStringLiteral("Больше не спрашивать"));
    });
}

TY_GALLERY_ENTRY("messages-text-input")
{
    DialogShots shots(page, kAllPalettes);
    const QString text = QStringLiteral("Название нового проекта:");
    shots.inEachPalette("plain", [&] {
        QString name = QStringLiteral("Летний отпуск");
        // The field opens already filled with a project name.
        tools()->textInputBox(text, QString(), name, CSystemTools::AnyTextInput, 0, QStringLiteral("Отмена"),
                              QStringLiteral("ОК"));
    });
    shots.inEachPalette("password", [] {
        QString password = QStringLiteral("secret");
        // The same box in password mode, with a value already in it.
        tools()->textInputBox(QStringLiteral("Пароль:"), QString(), password, CSystemTools::PasswordTextInput, 0,
                              QStringLiteral("Отмена"), QStringLiteral("ОК"));
    });
    shots.inEachPalette("default-disabled", [&] {
        // An empty name under NotEmptyTextInput, so the box is shot as it opens with nothing
        // typed.
        QString name;
        tools()->textInputBox(text, QString(), name, CSystemTools::NotEmptyTextInput, 0, QStringLiteral("Отмена"),
                              QStringLiteral("ОК"));
    });
}

TY_GALLERY_ENTRY("messages-questions")
{
    // The default palette list holds only the application's two, so each question gives a light
    // and a dark shot.
    DialogShots shots(page);
    Ui* ui = programUi();
    shots.inEachPalette("clear-history", [ui] { ui->confirmClearHistory(); });
    shots.inEachPalette("clear-project", [ui] { ui->confirmClearProject(); });
    shots.inEachPalette("new-project", [ui] { ui->confirmNewProject(); });
    shots.inEachPalette("open-with-missing-files", [ui] { ui->confirmOpenWithMissingFiles(); });
    shots.inEachPalette("overwrite-captions", [ui] { ui->confirmOverwriteAllSlidesText(); });
    shots.inEachPalette("replace-video", [ui] {
        ui->confirmReplaceFile(QStringLiteral("/home/anna/Desktop/слайд-шоу_2024-11-07_093012.mp4"));
    });
    // The same question with file names of increasing length, the last one over a hundred
    // characters.
    shots.inEachPalette("replace-video-long-name", [ui] {
        ui->confirmReplaceFile(QStringLiteral("/home/anna/Видео/слайд-шоу_летний-отпуск-на-море-с-детьми-и-бабушкой-"
                                              "в-деревне_2024-11-07_093012.mp4"));
    });
    shots.inEachPalette("replace-video-name-past-a-hundred", [ui] {
        ui->confirmReplaceFile(QStringLiteral("/home/anna/Видео/слайд-шоу_летний-отпуск-на-море-с-детьми-и-бабушкой-"
                                              "в-деревне-у-реки-и-поездка-в-горы-и-к-морю-на-всё-лето_2024-11-07_093012.mp4"));
    });
    shots.inEachPalette("video-folder-missing", [ui] {
        ui->confirmOtherVideoFolder(QStringLiteral("/media/anna/USB-диск/Видео"), QStringLiteral("/home/anna/Desktop"));
    });
}

TY_GALLERY_ENTRY("messages-program")
{
    DialogShots shots(page);
    Ui* ui = programUi();
    // A Reason's text can be an argument of another Reason, so causes nest. Here a first line
    // precedes two such chains, one for a photo and one for the output file.
    shots.inEachPalette("creation-error", [ui] {
        const QString photo =
            Reason(Reason::PhotoShownBlack, {QStringLiteral("/home/anna/Фото/IMG_0412.jpg"), Reason(Reason::CutShort).text()})
                .text();
        const QString folder = Reason(Reason::FolderNotWritable, {QStringLiteral("/home/anna/Видео")}).text();
        ui->showSlideshowCreationError(
            QStringLiteral("ERR_GENERATOR\n%1\n%2")
                .arg(photo, Reason(Reason::OutputRefused, {QStringLiteral("/home/anna/Видео/Отпуск.mp4"), folder}).text()));
    });
    shots.inEachPalette("creation-error-helper-died", [ui] {
        ui->showSlideshowCreationError(
            QStringLiteral("ERR_GENERATOR\n") + Reason(Reason::HelperSignal, {QStringLiteral("9"), QStringLiteral("SIGKILL")}).text());
    });
    shots.inEachPalette("creation-error-project-file-not-written", [ui] {
        ui->showSlideshowCreationError(
            Reason(Reason::RequestNotWritten, {QStringLiteral("/home/anna/.config/Kestrova Slideshow Maker/cache"),
                                               Reason::writeProblem(ENOSPC)})
                .text());
    });
    shots.inEachPalette("audio-not-added", [ui] {
        const QString song = QStringLiteral("/home/anna/Музыка/лето.wma");
        const QString noSound = Reason(Reason::NotSound, {QStringLiteral("Stream not found")}).text();
        // Three levels of nesting: the file's reason wraps the converter's failure, which wraps
        // the missing stream. A second line reports a folder without audio files.
        const QString converter =
            Reason(Reason::ToolFailed, {QStringLiteral("ty_convert"), Reason(Reason::WavRefused, {song, noSound}).text()}).text();
        ui->showAudioNotAddedMessage(
            {Reason(Reason::AudioNotAdded, {song, converter}).text(),
             Reason(Reason::AudioNotAdded, {QStringLiteral("/home/anna/Документы"), Reason(Reason::NoAudioFiles).text()}).text()});
    });
    shots.inEachPalette("folder-not-opened", [ui] { ui->showOpenError(QStringLiteral("/")); });
    shots.inEachPalette("no-images-in-folder", [ui] { ui->showNoImagesInFolderMessage(); });
    shots.inEachPalette("photos-not-added", [ui] {
        // Builds one line per photo under the photos folder from a cause; three different causes
        // are shown.
        const auto notAdded = [](const QString& name, const Reason& why) {
            return Reason(Reason::PhotoNotAdded, {QStringLiteral("/home/anna/Фото/") + name, why.text()}).text();
        };
        ui->showPhotosNotAddedMessage({notAdded(QStringLiteral("fake.jpg"), Reason(Reason::UnsupportedFormat)),
                                       notAdded(QStringLiteral("IMG_0413.jpg"), Reason(Reason::CutShort)),
                                       notAdded(QStringLiteral("panorama.png"),
                                                Reason(Reason::TooManyPixels, {"40000", "12000", "256"}))});
    });
    shots.inEachPalette("photos-not-added-many", [ui] {
        QStringList notAdded;
        // Twelve lines with the same cause.
        for (const QString& photo : missingPhotos(12))
            notAdded << Reason(Reason::PhotoNotAdded, {photo, Reason(Reason::DamagedData).text()}).text();
        ui->showPhotosNotAddedMessage(notAdded);
    });
    // The trailing slash lets file names be appended directly; chopped(1) below drops it to name
    // the folder itself.
    const QString config = QStringLiteral("/home/anna/.config/Kestrova Slideshow Maker/");
    const QString autosave = config + QStringLiteral("latest/5d41402abc4b2a76b9719d911017c592.json");
    const QString settings = config + QStringLiteral("settings.ini");
    const QString history = config + QStringLiteral("project_history.json");
    // Each kind of set-aside file is shot twice: with true and the renamed copy, and with false
    // and the file's usual path.
    shots.inEachPalette("autosave-kept-aside", [ui, config] {
        ui->showSetAside(Ui::SetAside::Autosave,
                         config + QStringLiteral("latest-unreadable-20241107-093012-5d41402abc4b2a76b9719d911017c592.json"),
                         true);
    });
    shots.inEachPalette("autosave-not-kept-aside",
                        [ui, autosave] { ui->showSetAside(Ui::SetAside::Autosave, autosave, false); });
    shots.inEachPalette("settings-kept-aside", [ui, config] {
        ui->showSetAside(Ui::SetAside::Settings, config + QStringLiteral("settings-unreadable-20241107-093012.ini"), true);
    });
    shots.inEachPalette("settings-not-kept-aside",
                        [ui, settings] { ui->showSetAside(Ui::SetAside::Settings, settings, false); });
    shots.inEachPalette("history-kept-aside", [ui, config] {
        ui->showSetAside(Ui::SetAside::History, config + QStringLiteral("project_history-unreadable-20241107-093012.json"),
                         true);
    });
    shots.inEachPalette("history-not-kept-aside",
                        [ui, history] { ui->showSetAside(Ui::SetAside::History, history, false); });
    shots.inEachPalette("history-of-other-version-kept-aside", [ui, config] {
        ui->showSetAside(Ui::SetAside::OtherVersionHistory,
                         config + QStringLiteral("project_history-other-version-20241107-093012.json"), true);
    });
    shots.inEachPalette("history-of-other-version-not-kept-aside",
                        [ui, history] { ui->showSetAside(Ui::SetAside::OtherVersionHistory, history, false); });
    shots.inEachPalette("not-saved-at-close", [ui, config, settings] {
        // The flags combine with |, and one path is passed per unsaved part.
        ui->showNotSavedAtClose(Ui::UnsavedProject | Ui::UnsavedSettings, {config + QStringLiteral("latest"), settings});
    });
    shots.inEachPalette("project-not-saved-at-close", [ui, config] {
        ui->showNotSavedAtClose(Ui::UnsavedProject, {config + QStringLiteral("latest")});
    });
    shots.inEachPalette("cannot-save", [ui, config] {
        ui->showCannotSave(Ui::UnsavedNone, {config + QStringLiteral("cache")});
    });
    shots.inEachPalette("project-cannot-be-saved", [ui, config] {
        ui->showCannotSave(Ui::UnsavedProject, {config + QStringLiteral("latest")});
    });
    shots.inEachPalette("cannot-save-full-disk", [ui, config] {
        const QString full = Reason::writeProblem(ENOSPC);
        // Three paths, each matched by position with the same full-disk problem.
        ui->showCannotSave(Ui::UnsavedSettings | Ui::UnsavedProject,
                           {config.chopped(1), config + QStringLiteral("latest"), config + QStringLiteral("cache")},
                           {full, full, full});
    });
    shots.inEachPalette("missing-file", [ui] { ui->showMissingFilesMessage(missingPhotos(1)); });
    // One missing file and then twelve, so both the single and the many form of the message are
    // shot.
    shots.inEachPalette("missing-files", [ui] { ui->showMissingFilesMessage(missingPhotos(12)); });
}

TY_GALLERY_ENTRY("messages-ready")
{
    DialogShots shots(page);
    Ui* ui = programUi();
    shots.inEachPalette("open-folder", [ui] { ui->showSlideshowReady(false); });
    shots.inEachPalette("without-open-folder", [ui] { ui->showSlideshowReady(true); });
    // Made after the first two states, so only the later ones see its settings; folder is read
    // once it exists.
    GalleryProgramSettings settings;
    const QString folder = SettingsProvider::instance()->folder();
    shots.inEachPalette("black-slides", [ui, folder] {
        const auto black = [](const QString& name, const Reason& why) {
            return Reason(Reason::PhotoShownBlack, {QStringLiteral("/home/anna/Фото/") + name, why.text()}).text();
        };
        // Three notices: two photos with different causes and one music file left out.
        ui->showSlideshowReady(false, folder + QStringLiteral("/Отпуск.mp4"),
                               {black(QStringLiteral("IMG_0412.jpg"), Reason(Reason::CutShort)),
                                black(QStringLiteral("IMG_0413.jpg"), Reason(Reason::FileMissing)),
                                Reason(Reason::MusicLeftOut, {QStringLiteral("/home/anna/Музыка/лето.mp3"),
                                                              Reason(Reason::NoPermission).text()})
                                    .text()});
    });
    shots.inEachPalette("one-black-slide", [ui, folder] {
        ui->showSlideshowReady(false, folder + QStringLiteral("/Отпуск.mp4"),
                               {Reason(Reason::PhotoShownBlack, {QStringLiteral("/home/anna/Фото/IMG_0412.jpg"),
                                                                 Reason(Reason::CutShort).text()})
                                    .text()});
    });
    shots.inEachPalette("many-black-slides", [ui, folder] {
        QStringList notices;
        // Fourteen notices, for IMG_401.jpg through IMG_414.jpg.
        for (int i = 0; i < 14; ++i)
            notices << Reason(Reason::PhotoShownBlack,
                              {QStringLiteral("/home/anna/Фото/IMG_%1.jpg").arg(401 + i), Reason(Reason::CutShort).text()})
                           .text();
        ui->showSlideshowReady(false, folder + QStringLiteral("/Отпуск.mp4"), notices);
    });
    shots.inEachPalette("on-the-desktop", [ui] {
        // No notices here; the output sits in another folder than the settings folder.
        ui->showSlideshowReady(false, QStringLiteral("/home/anna/Desktop/Отпуск.mp4"));
    });
}

TY_GALLERY_ENTRY("messages-update")
{
    DialogShots shots(page);
    Ui* ui = programUi();
    shots.inEachPalette("notice", [ui] {
        ui->showUpdateAvailable(QStringLiteral("2.4.1"), QStringLiteral("https://example.org/news"),
                                QStringLiteral("https://example.org/download"));
    });
}

TY_GALLERY_ENTRY("messages-about")
{
    DialogShots shots(page);
    Ui* ui = programUi();
    // The version is saved and restored around the shots so later entries see the application's
    // own version.
    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("1.1.4"));
    // The box opens on the next pass of the event loop.
    shots.inEachPalette("box", [ui] { ui->showAbout(); });
    QCoreApplication::setApplicationVersion(version);
}

// Qt's own folder dialog, as the program's folder choosers open it: in Russian.
TY_GALLERY_ENTRY("messages-toolkit-file-dialog")
{
    QTemporaryDir folder;
    // The dialog opens on the photos folder, which holds one subfolder to list.
    QDir(folder.path()).mkpath(QStringLiteral("Фото/Отпуск"));
    // Deleting a QTranslator removes it from the application, so the translation ends with this
    // entry. A null result names the shot "english".
    std::unique_ptr<QTranslator> translator(installToolkitTranslations());
    QFileDialog dialog(nullptr, QStringLiteral("Выберите папку"), folder.filePath(QStringLiteral("Фото")));
    // Qt's widget dialog instead of the platform's, so it can be drawn into the page.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.resize(640, 400);
    // No shot is taken when the dialog could not be shown.
    if (!showExposed(&dialog))
        return;
    page.add(compositeWindows({&dialog}), translator ? QStringLiteral("russian") : QStringLiteral("english"));
}
