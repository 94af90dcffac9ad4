#include "helper/Application.h"
#include "helper/ConvertionProgress.h"
#include "helper/GeneratorThread.h"
#include "helper/ShowLimits.h"
#include "helper/StandardErrorFilter.h"
#include "helper/StopSignals.h"
#include "model/ProjectFile.h"
#include "model/picture/MemoryReserve.h"
#include "model/picture/PoolThreads.h"
#include "platform/Reason.h"
#include "crashreport/reporter/CrashReportGate.h"

#include <QCommandLineParser>
#include <QJsonObject>
#include <QSysInfo>

#include <iostream>
#include <memory>

#include <malloc.h>

extern "C" {
#include <libavutil/log.h>
}

namespace {

enum ExitCode {
    Rendered = 0,
    RequestUnreadable = -1,
    RequestNotJson = -2,
    RequestNotProject = -3,
};

const QString kRequest = QStringLiteral("request");
const QString kCache = QStringLiteral("cache");
const QString kSessionId = QStringLiteral("session_id");
const QString kReporterVersion = QStringLiteral("1.0");

void addOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Renders the slideshow of a project file into its video, one progress line per frame."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({kRequest, QStringLiteral("Project file path"), kRequest, QString()});
    // Without it the run works in the user's cache root (AppPaths::userCacheDir).
    parser.addOption({kCache, QStringLiteral("Cache path"), kCache, QString()});
    // Without it the run has no session values (which nobody could name): nothing is left
    // under "Sessions", and only SIGTERM and SIGINT stop it.
    parser.addOption({kSessionId, QStringLiteral("Session ID"), kSessionId, QString()});
}

int exitCodeOf(ProjectFile::LoadError error)
{
    switch (error) {
    case ProjectFile::LoadError::Unreadable:
    case ProjectFile::LoadError::NotFile:
        return RequestUnreadable;
    case ProjectFile::LoadError::NotJson:
        return RequestNotJson;
    case ProjectFile::LoadError::NotProject:
        return RequestNotProject;
    case ProjectFile::LoadError::None:
        break;
    }
    return Rendered;
}

// Qt's own warnings (a damaged photo's decoder, a painter on a picture memory did not
// suffice for) are left out: the photo's notice tells of it in one line.
void onlyFatalMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg)
        std::cerr << message.toStdString() << std::endl;
}

// One line on standard error, even when a file name in it holds a line break.
void printLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    std::cerr << text.toStdString() << std::endl;
}

// False, with what is wrong and the usage on standard error, for an unknown option, a value
// missing or no request; help and version end the program as Qt's parser does.
bool readCommandLine(QCommandLineParser& parser)
{
    const QStringList arguments = QCoreApplication::arguments();
    const bool parsed = parser.parse(arguments);
    if (parsed)
        parser.process(arguments); // help and version end the program here
    if (parsed && !parser.value(kRequest).isEmpty())
        return true;
    const QString problem = parsed ? QStringLiteral("No video made: no request given (--request <project file> is missing).")
                                   : parser.errorText();
    std::cerr << problem.toStdString() << '\n' << parser.helpText().toStdString() << std::flush;
    return false;
}

int render(const QString& requestPath, IProgress& progress)
{
    ProjectFile::LoadError error = ProjectFile::LoadError::None;
    QString why;
    QJsonObject document;
    JsonText text;
    const std::unique_ptr<ProjectFile> project(ProjectFile::load(requestPath, &error, &why, &document, &text));
    if (!project) {
        printLine(Reason(Reason::RequestRefused, {requestPath, why}).text());
        return exitCodeOf(error);
    }
    // The project reads a number it cannot take (a fraction, a string, past 32 bits) as 0.
    const QString numbers = ShowLimits::documentProblem(document, text);
    if (!numbers.isEmpty()) {
        printLine(numbers);
        return Rendered;
    }
    GeneratorThread job(&progress);
    job.run(project.get(), requestPath);
    // Standard output carries progress lines only: what was left out and the reason of a
    // failure go to standard error.
    for (const QString& notice : job.notices())
        printLine(notice);
    const QString failure = job.errorString();
    if (!failure.isEmpty())
        printLine(failure);
    return Rendered;
}

} // namespace

// ty_helper --request <project file> [--cache <folder>] [--session_id <id>]
// Standard output carries the progress lines only; the results are the exit code and
// the output file.
int main(int argc, char** argv)
{
    // Every thread takes its memory from malloc's one arena. An arena of a thread's own holds
    // 64 MB of address space, so a run within a limited one lost its photos to the threads'
    // count and timing.
    mallopt(M_ARENA_MAX, 1);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Standard error carries one line for each photo or music file left out, then one for
    // the reason why no video was made; Qt's start (a runtime folder missing or open to
    // others) says nothing there either.
    av_log_set_level(AV_LOG_QUIET);
    qInstallMessageHandler(&onlyFatalMessages);
    Application app(argc, argv);
    StopSignals::install();
    // While it is installed, the crash reporter's hooks take SIGTERM and SIGINT over.
    CrashReportGate::setUp(&app, QDateTime::currentDateTime(), kReporterVersion,
                           CrashReportGate::reporterFlag(QDate::currentDate()),
                           QString::fromLatin1(QSysInfo::machineUniqueId()));

    QCommandLineParser parser;
    addOptions(parser);
    if (!readCommandLine(parser))
        return RequestUnreadable;
    // After the parser, whose help and version end the program with no thread to stop.
    PoolThreads::startAndKeep();
    MemoryReserve::keep();
    app.setCacheRoot(parser.value(kCache));

#ifndef __SANITIZE_ADDRESS__ // whose report of a fault must reach standard error before the end
    const StandardErrorFilter filter;
#endif
    ConvertionProgress progress(parser.value(kSessionId));
    return render(parser.value(kRequest), progress);
}
