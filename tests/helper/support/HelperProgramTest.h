#pragma once

#include <QDir>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// The fixture of the tests that run the ty_helper program end to end: a request file in,
// exit status, progress lines and the video out. Small sizes and a low frame rate keep the
// runs short. Each test program derives its class of private test slots from it.
class HelperProgramTest : public QObject
{
    Q_OBJECT

public:
    static constexpr int kFps = 10;
    // Of the default request (2 s): 10 colour frames, 5 transition frames, 4 caption frames
    // and the motion frame with the caption whole that always follows a caption animation.
    static constexpr int kFrames = 20;

    static QJsonObject colourSlide(int time_ms, int transition = 0);
    // A slide of the photo with a caption and a zoom.
    static QJsonObject photoSlide(const QString& file, int time_ms, int transition);
    static bool onlyProgressLines(const QByteArrayList& lines);
    // What ffprobe prints of the entries it is asked for.
    static QByteArray probed(const QString& path, const QStringList& entries);
    static QByteArray contentOf(const QString& path);

protected slots:
    // This process and every child share a private configuration and temporary folder.
    void initTestCase();
    // A new folder with a photo of noise, the output's and the cache's place in it.
    void init();
    void cleanup();

protected:
    QStringList arguments(const QString& request, const QString& session = QString()) const;
    // A request of a colour slide and a photo slide (with its transition), fps 10.
    QJsonObject project(int colourMs = 1000, int photoMs = 500) const;
    QString request(const QJsonObject& document, const QString& name = "request.json") const;
    void setSessionValue(const QString& session, const QString& name, int value) const;
    // Writes the content to the output, as an older video there that must stay.
    bool writeOutput(const QByteArray& content) const;
    // Nothing of any run is left in the cache root.
    void verifyNoWorkFilesLeft() const;
    // No unfinished output file stays beside the output.
    void verifyNoPartialOutput() const;
    // The file of the shared fixtures of that name, made by make when it is missing.
    QString sharedFixture(const QString& name, const std::function<bool(const QString&)>& make) const;

    // A short name: a socket's path in it must stay within 107 bytes.
    QTemporaryDir m_env{QDir::tempPath() + "/ty-XXXXXX"};
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_cache;
    QString m_output;
    QString m_photo;
};
