/*
 * Implements the helpers that the system-tools tests share. A loopback HTTP server records the
 * target of each request and answers with a fixed body unless it is silent. A catcher registers
 * itself as the desktop handler for file, http and https URLs for as long as it lives. A
 * timer-driven answerer looks through the top-level widgets for a visible message box and hands
 * the first one it finds to a callback. Small functions send a key, format a path the way message
 * boxes show it, and create an empty file.
 */
#include "support/SystoolsTestSupport.h"

#include "uilib/controls/CDialogMessage.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTcpSocket>
#include <QTest>

LoopbackHttpServer::LoopbackHttpServer(QObject* parent)
    : QObject(parent)
{
    // One newConnection signal can stand for several connections, so all pending ones are drained.
    // Each socket deletes itself once the peer disconnects.
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool LoopbackHttpServer::listen()
{
    return m_server.listen(QHostAddress::LocalHost);
}

QString LoopbackHttpServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

void LoopbackHttpServer::onReadyRead(QTcpSocket* socket)
{
    // The bytes read so far are kept on the socket as a dynamic property. A request split over
    // several readyRead calls is therefore joined until the blank line that ends the headers
    // arrives.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    socket->setProperty("head", head);
    if (!head.contains("\r\n\r\n"))
        return;
    // The target is the second space-separated word of the request line: "GET /a?b=1 HTTP/1.1"
    // gives "/a?b=1". A request line with no second word yields an empty URL.
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    m_requests.append(QUrl(QString::fromLatin1(requestLine.value(1))));
    emit requested();
    // A silent server still records and signals the request, but it leaves the socket open and
    // never answers.
    if (m_silent)
        return;
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nConnection: close\r\nContent-Length: "
                  + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
    socket->disconnectFromHost();
}

namespace {
const char* const kSchemes[] = {"file", "http", "https"};
} // namespace

UrlCatcher::UrlCatcher()
{
    for (const char* scheme : kSchemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
}

UrlCatcher::~UrlCatcher()
{
    for (const char* scheme : kSchemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

CDialogMessage* shownMessageBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* message = qobject_cast<CDialogMessage*>(widget);
        if (message && message->isVisible())
            return message;
    }
    return nullptr;
}

DialogAnswerer::DialogAnswerer(std::function<void(CDialogMessage*)> action)
    : m_action(std::move(action))
{
    // The 5 ms timer also fires inside a dialog's nested modal loop, so a box that blocks the
    // caller is still found.
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &DialogAnswerer::poll);
    m_timer.start();
}

void DialogAnswerer::poll()
{
    CDialogMessage* message = shownMessageBox();
    if (!message)
        return;
    m_timer.stop();
    m_answered = true;
    m_action(message);
}

void sendKey(QWidget* widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
}

QString shownPath(const QString& path)
{
    // For example, "a-b" with a '&' in it becomes "a‑b" with the hyphen replaced by U+2011, and
    // '&' becomes an HTML entity; separators become the platform's own.
    return QDir::toNativeSeparators(path).toHtmlEscaped().replace(QLatin1Char('-'), QChar(0x2011));
}

void touchFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}
