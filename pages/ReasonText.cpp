/*
 * Turns reason lines from the catalogue into interface text. A table in reason-id order maps each
 * id to its text id. reasonText recognises a line, renders each argument that is itself a reason
 * through the same function, fills the reason's text with the arguments, and then tidies an empty
 * quoted name. Unrecognised lines and arguments pass through unchanged.
 */
#include "pages/ReasonText.h"

#include "pages/InterfaceText.h"

#include <array>

namespace {

// The interface text of each reason, in the order of the ids.
constexpr std::array<int, Reason::Count> kTextOf{{
    TextId::ReasonPhotoShownBlack,
    TextId::ReasonMusicLeftOut,
    TextId::ReasonAudioNotAdded,
    TextId::ReasonPhotoNotAdded,
    TextId::ReasonRequestRefused,
    TextId::ReasonOutputRefused,
    TextId::ReasonWavRefused,
    TextId::ReasonWavNotWritten,
    TextId::ReasonFileMissing,
    TextId::ReasonNotRegularFile,
    TextId::ReasonNoPermission,
    TextId::ReasonCannotOpen,
    TextId::ReasonNotJson,
    TextId::ReasonNoProject,
    TextId::ReasonBadResolution,
    TextId::ReasonUnknownSlide,
    TextId::ReasonNotWhole,
    TextId::ReasonTooManyPixels,
    TextId::ReasonCoverTooLarge,
    TextId::ReasonOutOfMemory,
    TextId::ReasonCutShort,
    TextId::ReasonUnsupportedFormat,
    TextId::ReasonDamagedData,
    TextId::ReasonNotDecoded,
    TextId::ReasonNotSound,
    TextId::ReasonIsTheSource,
    TextId::ReasonNoThread,
    TextId::ReasonFolderNotWritable,
    TextId::ReasonNoSpace,
    TextId::ReasonNoWriteAccess,
    TextId::ReasonFolderNotWritten,
    TextId::ReasonUnknownFormat,
    TextId::ReasonFormatDisagrees,
    TextId::ReasonNameTooLong,
    TextId::ReasonPathTooLong,
    TextId::ReasonToolMissing,
    TextId::ReasonToolFailed,
    TextId::ReasonWavFolder,
    TextId::ReasonNoAudioFiles,
    TextId::ReasonNoOutputName,
    TextId::ReasonWorkFolder,
    TextId::ReasonCanceled,
    TextId::ReasonResolutionOutside,
    TextId::ReasonFpsOutside,
    TextId::ReasonTooManyRepeats,
    TextId::ReasonNothingToShow,
    TextId::ReasonSlideTooLong,
    TextId::ReasonTransitionsTooLong,
    TextId::ReasonShowTooLong,
    TextId::ReasonShowTooLongInSeconds,
    TextId::ReasonNotWrittenWhole,
    TextId::ReasonOutputNotWritten,
    TextId::ReasonVideoNotWritten,
    TextId::ReasonVideoNotEncoded,
    TextId::ReasonFormatNotInContainer,
    TextId::ReasonOutputIsRequest,
    TextId::ReasonOutputIsPhoto,
    TextId::ReasonOutputIsMusic,
    TextId::ReasonNoPartialFile,
    TextId::ReasonRequestNotWritten,
    TextId::ReasonSlideTimeOutside,
    TextId::ReasonValueOutside,
    TextId::ReasonMusicSkippedWhole,
    TextId::ReasonHelperSignal,
    TextId::ReasonHelperExitCode,
    TextId::ReasonHelperNotStarted,
}};

} // namespace

int reasonTextId(Reason::Id id)
{
    // at() throws std::out_of_range for an id outside 0..Reason::Count-1. The table entries must
    // stay in the same order as Reason::Id, or every later id gets the wrong text.
    return kTextOf.at(id);
}

QString reasonText(const QString& line)
{
    const std::optional<Reason> reason = Reason::recognise(line);
    // A line that is not a catalogue reason is shown exactly as it came.
    if (!reason)
        return line;
    QStringList arguments;
    // A nested reason is rendered recursively and then wrapped by asArgument, while plain
    // arguments are kept as they are. The recursion ends at arguments that are not reasons.
    for (const QString& argument : reason->arguments())
        arguments << (Reason::recognise(argument) ? Reason::asArgument(reasonText(argument)) : argument);
    // The Russian lines quote names themselves.
    const QString emptyName = QStringLiteral("«%1»").arg(Reason::emptyName());
    // After filling, every occurrence of Reason::emptyName() inside «» quotes becomes the bare «».
    return Reason::fill(interfaceText(reasonTextId(reason->id())), arguments)
        .replace(emptyName, QStringLiteral("«»"));
}
