/*
 * Reads a tool's captured standard error line by line, splitting on either line-end character, to
 * find the one line that says why the output was not written. ffmpeg's lines are matched by
 * regular expressions, either naming the output file or coming from the muxer. The converter's
 * lines are parsed back into Reason values, and only one of the wanted id counts.
 */
#include "platform/OutputFailure.h"

#include "platform/Reason.h"

#include <QRegularExpression>
#include <QStringList>

#include <initializer_list>

namespace OutputFailure {

namespace {

QStringList linesOf(const QByteArray& errors)
{
    static const QRegularExpression lineEnd(QStringLiteral("[\\r\\n]"));
    return QString::fromLocal8Bit(errors).split(lineEnd, Qt::SkipEmptyParts);
}

// The converter's line of that frame.
std::optional<Reason> converterLine(const QByteArray& errors, Reason::Id frame)
{
    for (const QString& line : linesOf(errors)) {
        const std::optional<Reason> reason = Reason::recognise(line.trimmed());
        if (reason && reason->id() == frame)
            return reason;
    }
    return std::nullopt;
}

} // namespace

QString ofFfmpeg(const QByteArray& errors, const QString& outputFile)
{
    // "<file>: <text>" when it cannot be opened, "Error writing trailer of <file>: <text>" and
    // "Error closing file <file>: <text>" when it cannot be written; the muxer's own lines name
    // no file.
    static const QRegularExpression muxerLine(
        QStringLiteral("^(?:av_interleaved_write_frame\\(\\)|Could not write header for output file[^:]*): (.*)$"));
    const QRegularExpression namedLine(QStringLiteral("^(?:Error writing trailer of |Error closing file |)%1: (.*)$")
                                           .arg(QRegularExpression::escape(outputFile)));
    for (const QString& line : linesOf(errors)) {
        // Within each line the named form is tried before the muxer's. The first line matching
        // either wins, and only its trimmed text after the colon is returned.
        for (const QRegularExpression* pattern : {&namedLine, &muxerLine}) {
            const QRegularExpressionMatch match = pattern->match(line.trimmed());
            if (match.hasMatch())
                return match.captured(1).trimmed();
        }
    }
    return QString();
}

QString ofConverter(const QByteArray& errors)
{
    const std::optional<Reason> reason = converterLine(errors, Reason::WavNotWritten);
    return reason ? reason->text() : QString();
}

QString sourceOfConverter(const QByteArray& errors)
{
    const std::optional<Reason> reason = converterLine(errors, Reason::WavRefused);
    // WavRefused's line takes the source as %1 and the reason as %2, so the last argument is the
    // reason. Because the catalogue's last group is greedy, that argument keeps any colons the
    // reason holds.
    return reason ? reason->arguments().last() : QString();
}

QString wavLine(const QString& wavFile, const QString& systemText)
{
    return Reason(Reason::WavNotWritten, {wavFile, systemText}).text();
}

} // namespace OutputFailure
