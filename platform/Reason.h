#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A reason ty_helper, ty_convert or the program's own jobs give for what they could not do:
// an id from the one catalogue and its arguments. The programs print its English line; the
// interactive program recognises the line and shows its own text for the id with the same
// arguments. A frame's last argument is often a reason of its own (why the photo is shown
// black, why the request cannot be used), given as its English line.
class Reason
{
public:
    enum Id {
        // Frames: %1 names the file, %2 is the reason.
        PhotoShownBlack,
        MusicLeftOut,
        AudioNotAdded,
        PhotoNotAdded,
        RequestRefused,
        OutputRefused,
        WavRefused,
        WavNotWritten,
        // What is wrong with a file.
        FileMissing,
        NotRegularFile,
        NoPermission,
        CannotOpen,
        NotJson,
        NoProject,
        BadResolution,
        UnknownSlide,
        NotWhole,
        TooManyPixels,
        CoverTooLarge,
        OutOfMemory,
        CutShort,
        UnsupportedFormat,
        DamagedData,
        NotDecoded,
        NotSound,
        IsTheSource,
        NoThread,
        FolderNotWritable,
        NoSpace,
        NoWriteAccess,
        FolderNotWritten,
        UnknownFormat,
        FormatDisagrees,
        NameTooLong,
        PathTooLong,
        ToolMissing,
        ToolFailed,
        WavFolder,
        NoAudioFiles,
        // Why no video was made.
        NoOutputName,
        WorkFolder,
        Canceled,
        ResolutionOutside,
        FpsOutside,
        TooManyRepeats,
        NothingToShow,
        SlideTooLong,
        TransitionsTooLong,
        ShowTooLong,
        ShowTooLongInSeconds,
        NotWrittenWhole,
        OutputNotWritten,
        VideoNotWritten,
        VideoNotEncoded,
        FormatNotInContainer,
        OutputIsRequest,
        OutputIsPhoto,
        OutputIsMusic,
        NoPartialFile,
        RequestNotWritten,
        SlideTimeOutside,
        ValueOutside,
        MusicSkippedWhole,
        // How ty_helper ended.
        HelperSignal,
        HelperExitCode,
        HelperNotStarted,
        Count
    };

    Reason(Id id, const QStringList& arguments = {});

    Id id() const { return m_id; }
    const QStringList& arguments() const { return m_arguments; }
    // The English line, its arguments in place (those that are reasons as arguments).
    QString text() const;

    // The English line of the id with its placeholders %1, %2, ...
    static QString english(Id id);
    // The text with %1, %2, ... replaced by the arguments in one pass.
    static QString fill(const QString& text, const QStringList& arguments);
    // How many arguments the id takes.
    static int argumentCount(Id id);
    // Why a file cannot be read, when the file system tells: it is missing, no regular file
    // (a link is followed) or not to be read by this user. Empty otherwise.
    static QString fileProblem(const QString& path);
    // Why a write failed, by its errno: the disk is full, the program may not write there, or the
    // system's own text.
    static QString writeProblem(int error);
    // The system's own text of an errno.
    static QString systemText(int error);
    // The reason a line states, when it is one of the catalogue's (the whole line), also as
    // another's argument.
    static std::optional<Reason> recognise(const QString& line);
    // A reason's text as another's argument, after its colon: its first letter in lower case.
    static QString asArgument(const QString& text);
    // How a line names an empty name (a photo named "" in a request): quoted, as the values.
    static QString emptyName();

private:
    Id m_id;
    QStringList m_arguments;
};
