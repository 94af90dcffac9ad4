/*
 * Keeps one English line per reason id with numbered placeholders and converts in both directions.
 * text fills a line's placeholders from its arguments. recognise turns such a line back into an id
 * and arguments, matching it against a regular expression built from each catalogue line. Where a
 * whole reason line is another's argument, text lowers its first letter and the patterns accept
 * either case there, so nested reasons survive the round trip.
 */
#include "platform/Reason.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <array>
#include <cerrno>
#include <cstring>

namespace {

// Lookups index the catalogue by position; the id kept here lets that position be checked at
// compile time.
struct Entry
{
    Reason::Id id;
    const char* english;
};

// Each placeholder appears once; the last one in the line may hold a reason of its own.
constexpr std::array<Entry, Reason::Count> kCatalogue{{
    {Reason::PhotoShownBlack, "The photo %1 is shown as a black slide: %2"},
    {Reason::MusicLeftOut, "The music file %1 is left out: %2"},
    {Reason::AudioNotAdded, "%1 is not added: %2"},
    {Reason::PhotoNotAdded, "The photo %1 cannot be added: %2"},
    {Reason::RequestRefused, "No video made: the request %1 cannot be used: %2"},
    {Reason::OutputRefused, "No video made: the output %1 cannot be written: %2"},
    {Reason::WavRefused, "No WAV made from %1: %2"},
    {Reason::WavNotWritten, "The WAV file %1 cannot be written: %2"},
    {Reason::FileMissing, "The file does not exist."},
    {Reason::NotRegularFile, "It is not a regular file."},
    {Reason::NoPermission, "The program may not read it."},
    {Reason::CannotOpen, "It cannot be opened: %1"},
    {Reason::NotJson, "It is not JSON."},
    {Reason::NoProject, "It holds no project."},
    {Reason::BadResolution, "Its resolution \"%1\" is not a frame size."},
    {Reason::UnknownSlide, "Its slide %1 is of no known kind."},
    {Reason::NotWhole, "Its value %1 of \"%2\" is not a whole number."},
    {Reason::TooManyPixels, "The picture has %1 x %2 pixels, more than %3 million."},
    {Reason::CoverTooLarge,
     "Scaled to %1 x %2 pixels to cover %3 x %4 it would take more than %5 times their memory."},
    {Reason::OutOfMemory, "Memory does not suffice for its %1 x %2 pixels."},
    {Reason::CutShort, "The file ends before its picture does."},
    {Reason::UnsupportedFormat, "It is in no format the program reads."},
    {Reason::DamagedData, "Its data is damaged."},
    {Reason::NotDecoded, "It could not be decoded."},
    {Reason::NotSound, "It cannot be read as sound: %1"},
    {Reason::IsTheSource, "It is the source itself."},
    {Reason::NoThread, "The program could not start a thread: %1"},
    {Reason::FolderNotWritable, "Its folder %1 cannot be written."},
    {Reason::NoSpace, "There is no space left on the disk."},
    {Reason::NoWriteAccess, "The program may not write there."},
    {Reason::FolderNotWritten, "Nothing can be written in the folder %1: %2"},
    {Reason::UnknownFormat, "\"%1\" is not a known video format."},
    {Reason::FormatDisagrees, "The format \"%1\" and its extension \"%2\" disagree."},
    {Reason::NameTooLong, "Its name is longer than the %1 bytes a file name may have there."},
    {Reason::PathTooLong, "Its path is longer than the %1 bytes a path may have."},
    {Reason::ToolMissing, "The program %1 is not found."},
    {Reason::ToolFailed, "%1 could not convert it: %2"},
    {Reason::WavFolder, "No WAV file can be written in the folder %1."},
    {Reason::NoAudioFiles, "It holds no audio files."},
    {Reason::NoOutputName, "No video made: the project names no output file."},
    {Reason::WorkFolder, "No video made: the work folder could not be created in %1: %2"},
    {Reason::Canceled, "No video made: the render was canceled."},
    {Reason::ResolutionOutside,
     "No video made: the resolution %1 is not between %2x%3 and %4x%5, either way round."},
    {Reason::FpsOutside, "No video made: the frame rate %1 is not between %2 and %3."},
    {Reason::TooManyRepeats,
     "No video made: the show cannot be repeated %1 times, only a whole number of times from 1 to %2."},
    {Reason::NothingToShow, "No video made: the project has nothing to show."},
    {Reason::SlideTooLong, "No video made: slide %1 is shown for %2 s, longer than the %3 s a slide may last."},
    {Reason::TransitionsTooLong,
     "No video made: the transitions take %1 s, longer than the %2 s a transition may last."},
    {Reason::ShowTooLong,
     "No video made: the show lasts %1 h %2 min with its repeats, longer than the %3 h a video with music may last."},
    {Reason::ShowTooLongInSeconds,
     "No video made: the show lasts %1 h %2 min %3 s with its repeats, longer than the %4 h a video with music may "
     "last."},
    {Reason::NotWrittenWhole, "No video made: %1 could not be written whole."},
    {Reason::OutputNotWritten, "No video made: %1 could not be written whole: %2"},
    {Reason::VideoNotWritten, "No video made: the video stream %1 could not be written: %2"},
    {Reason::VideoNotEncoded, "No video made: the video could not be encoded: %1"},
    {Reason::FormatNotInContainer, "No video made: a video of the format \"%1\" cannot be put in the container of %2."},
    {Reason::OutputIsRequest, "No video made: the output %1 is the request %2 itself, which the video would replace."},
    {Reason::OutputIsPhoto, "No video made: the output %1 is the photo %2 itself, which the video would replace."},
    {Reason::OutputIsMusic,
     "No video made: the output %1 is the music file %2 itself, which the video would replace."},
    {Reason::NoPartialFile, "No video made: no file can be made beside %1: %2"},
    {Reason::RequestNotWritten, "No video made: the project file cannot be written in the folder %1: %2"},
    {Reason::SlideTimeOutside,
     "No video made: slide %1 has the value %2 of \"%3\", not a whole number from 0 to %4."},
    {Reason::ValueOutside, "No video made: the value %1 of \"%2\" is not a whole number from %3 to %4."},
    {Reason::MusicSkippedWhole, "The music is left out: the audio offset of %1 s skips all %2 s of it."},
    {Reason::HelperSignal, "ty_helper was ended by the signal %1 (%2)."},
    {Reason::HelperExitCode, "ty_helper ended with the code %1."},
    {Reason::HelperNotStarted, "ty_helper does not start: %1"},
}};

// Entry i must carry id i, so english can index kCatalogue by the id. An entry that is missing or
// out of place breaks the build.
constexpr bool inOrder()
{
    for (int i = 0; i < Reason::Count; ++i) {
        if (kCatalogue[i].id != i)
            return false;
    }
    return true;
}
static_assert(inOrder(), "the catalogue lists every reason in the order of its id");

const QRegularExpression& placeholder()
{
    // The placeholder is one digit, so %1 to %9, and the digit is captured.
    static const QRegularExpression pattern(QStringLiteral("%(\\d)"));
    return pattern;
}

// The whole line, each placeholder a group: the last one takes all it can, the others as
// little as they can.
QRegularExpression patternOf(Reason::Id id)
{
    const QString english = Reason::english(id);
    QString pattern = QStringLiteral("^");
    int at = 0;
    // As another's argument the line begins in lower case.
    if (english.at(0).isLetter()) {
        // Skips the first character in the escaped text below, since the character class has
        // already matched it in either case.
        pattern += QStringLiteral("[%1%2]").arg(english.at(0).toUpper(), english.at(0).toLower());
        at = 1;
    }
    // For "No WAV made from %1: %2" this builds ^[Nn]o WAV made from (.*?): (.*)$, with the
    // literal parts escaped.
    QRegularExpressionMatchIterator it = placeholder().globalMatch(english);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        pattern += QRegularExpression::escape(english.mid(at, match.capturedStart() - at));
        // The lazy earlier groups stop at the first following fixed text, and the greedy last
        // group keeps a nested reason whole. For example, "No WAV made from a.mp3: the WAV file
        // b.wav cannot be written: full" gives %1 "a.mp3" and %2 "the WAV file b.wav cannot be
        // written: full".
        pattern += it.hasNext() ? QStringLiteral("(.*?)") : QStringLiteral("(.*)");
        at = match.capturedEnd();
    }
    pattern += QRegularExpression::escape(english.mid(at)) + QLatin1Char('$');
    return QRegularExpression(pattern);
}

// The placeholder numbers in the order the line holds them.
QList<int> placeholderOrder(Reason::Id id)
{
    // Each placeholder appears once, so order[k] is the number that the k-th group fills.
    QList<int> order;
    QRegularExpressionMatchIterator it = placeholder().globalMatch(Reason::english(id));
    while (it.hasNext())
        order << it.next().captured(1).toInt();
    return order;
}

} // namespace

Reason::Reason(Id id, const QStringList& arguments)
    : m_id(id)
    , m_arguments(arguments)
{
}

QString Reason::text() const
{
    const QString line = english(m_id);
    QStringList arguments;
    // An argument that is itself a reason line is lowered at its first letter so that it reads
    // inside the sentence and the case-widened pattern still finds it. "The file does not exist."
    // becomes "the file does not exist.".
    for (int i = 0; i < m_arguments.size(); ++i) {
        const QString& argument = m_arguments.at(i);
        // An empty name between two words would leave a double space.
        if (argument.isEmpty() && line.contains(QStringLiteral(" %%1 ").arg(i + 1)))
            arguments << emptyName();
        else
            arguments << (recognise(argument) ? asArgument(argument) : argument);
    }
    return fill(line, arguments);
}

QString Reason::emptyName()
{
    return QStringLiteral("\"\"");
}

QString Reason::fill(const QString& text, const QStringList& arguments)
{
    // One pass, so an argument holding "%1" is left as it is.
    QString result;
    int at = 0;
    QRegularExpressionMatchIterator it = placeholder().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += text.mid(at, match.capturedStart() - at);
        // QStringList::value yields an empty string for a missing index, so a line's %3 with two
        // arguments leaves nothing in its place.
        result += arguments.value(match.captured(1).toInt() - 1);
        at = match.capturedEnd();
    }
    return result + text.mid(at);
}

QString Reason::english(Id id)
{
    // std::array::at throws std::out_of_range for an id outside 0 to Count - 1.
    return QString::fromUtf8(kCatalogue.at(id).english);
}

int Reason::argumentCount(Id id)
{
    return placeholderOrder(id).size();
}

QString Reason::fileProblem(const QString& path)
{
    // QFileInfo follows links here, so a link to a readable regular file passes. The first failed
    // check decides the line, and an empty result means the file can be read.
    const QFileInfo file(path);
    if (!file.exists())
        return Reason(FileMissing).text();
    if (!file.isFile())
        return Reason(NotRegularFile).text();
    if (!file.isReadable())
        return Reason(NoPermission).text();
    return QString();
}

QString Reason::writeProblem(int error)
{
    // Disk-full and quota errors share one line, and the three permission-like errors share
    // another, including a read-only file system. Any other errno gets the C library's own
    // message.
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return Reason(NoSpace).text();
    case EACCES:
    case EPERM:
    case EROFS:
        return Reason(NoWriteAccess).text();
    default:
        return systemText(error);
    }
}

QString Reason::systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString Reason::asArgument(const QString& text)
{
    // Only the first character changes, and an empty text is returned as it is rather than
    // indexed.
    return text.isEmpty() ? text : text.at(0).toLower() + text.mid(1);
}

std::optional<Reason> Reason::recognise(const QString& line)
{
    // Every id's pattern is built once, on the first call, in a static that C++ initialises
    // thread-safely.
    static const auto patterns = [] {
        std::array<QRegularExpression, Count> all;
        for (int i = 0; i < Count; ++i)
            all[i] = patternOf(Id(i));
        return all;
    }();
    // Ids are tried in catalogue order and the first match wins, so a line that two patterns
    // accept gets the lower id.
    for (int i = 0; i < Count; ++i) {
        const QRegularExpressionMatch match = patterns[i].match(line);
        if (!match.hasMatch())
            continue;
        const QList<int> order = placeholderOrder(Id(i));
        QStringList arguments;
        for (int k = 0; k < order.size(); ++k)
            arguments << QString();
        // Groups come in the order the line holds them, and arguments go by placeholder number. So
        // if a line held %2 before %1, group 1 would land in arguments[1].
        for (int k = 0; k < order.size(); ++k)
            arguments[order[k] - 1] = match.captured(k + 1);
        return Reason(Id(i), arguments);
    }
    return std::nullopt;
}
