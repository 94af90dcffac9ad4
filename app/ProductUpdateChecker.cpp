/*
 * Builds a query address from the product id, digests of the machine id and the running version.
 * It sends that address through a network manager made on first use and reads the reply body as a
 * version number. Each request is bounded by a single-shot timer and a byte limit, and either one
 * aborts the reply. The reply's end goes through onReplyFinished, which offers a version only when
 * it is strictly above the running one and then emits finished.
 */
#include "app/ProductUpdateChecker.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVersionNumber>

namespace {

// The arguments fill %1 with the service address, %2 with the application version, %3 with the
// product id, %4 with the machine digest and %5 with the check digest.
const QString kQueryPattern = QStringLiteral("%1?mso=1&pid=%3&mid=%4&h=%5&ver=%2");
const QString kSalt = QStringLiteral("Kestrova");
// A version text is a few bytes: a longer reply is no answer and is not read on.
constexpr qint64 kLongestReplyBytes = 4096;

// The version a reply starts with, as its dotted numbers alone; null when it starts with none.
QVersionNumber replyVersion(const QByteArray& body)
{
    return QVersionNumber::fromString(QString::fromUtf8(body).trimmed());
}

} // namespace

const QString ProductUpdateChecker::kDefaultServiceUrl = QStringLiteral("https://kestrovasoft.com/check.php");

struct ProductUpdateChecker::Private
{
    // A QPointer reads as null once its object is deleted, so request sees a reply that is already
    // gone as none.
    QPointer<QNetworkAccessManager> network;
    QPointer<QNetworkReply> reply;
    QTimer timer;
    QString machineId;
    QString productId;
    QString newFeaturesUrl;
    QString downloadUrl;
    QString serviceUrl = kDefaultServiceUrl;
};

ProductUpdateChecker::ProductUpdateChecker(const QString& machineId, const QString& productId,
                                           const QString& newFeaturesUrl, const QString& downloadUrl,
                                           QObject* parent)
    : QObject(parent), d(new Private)
{
    d->machineId = machineId;
    d->productId = productId;
    d->newFeaturesUrl = newFeaturesUrl;
    d->downloadUrl = downloadUrl;
    d->timer.setSingleShot(true);
    connect(&d->timer, &QTimer::timeout, this, &ProductUpdateChecker::abort);
}

ProductUpdateChecker::~ProductUpdateChecker() = default;

void ProductUpdateChecker::setServiceUrl(const QString& url)
{
    d->serviceUrl = url;
}

QString ProductUpdateChecker::serviceUrl() const
{
    return d->serviceUrl;
}

QString ProductUpdateChecker::md5hex(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString ProductUpdateChecker::queryText() const
{
    // The check digest is taken over the product id and this machine digest, so mid must be
    // computed first.
    const QString mid = md5hex(d->machineId + kSalt);
    const QString h = md5hex(d->productId + mid + kSalt);
    // One multi-argument arg, so a "%1" inside a value stays as it is.
    return kQueryPattern.arg(d->serviceUrl, QCoreApplication::applicationVersion(), d->productId, mid, h);
}

void ProductUpdateChecker::request(int timeoutMs)
{
    if (!d->network)
        d->network = new QNetworkAccessManager(this);
    if (d->reply)
        abort();
    d->reply = d->network->get(QNetworkRequest(QUrl(queryText(), QUrl::TolerantMode)));
    // One byte above the bound, so a reply that is too long still shows more than
    // kLongestReplyBytes available, and onReplyRead can tell it from one exactly at the bound.
    d->reply->setReadBufferSize(kLongestReplyBytes + 1);
    connect(d->reply, &QNetworkReply::readyRead, this, &ProductUpdateChecker::onReplyRead);
    connect(d->reply, &QNetworkReply::finished, this, &ProductUpdateChecker::onReplyFinished);
    // On time-out abort runs, which ends the reply with an error, so no version is offered.
    d->timer.start(timeoutMs);
}

void ProductUpdateChecker::abort()
{
    d->timer.stop();
    if (d->reply)
        d->reply->abort();
}

void ProductUpdateChecker::onReplyRead()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (reply && reply->bytesAvailable() > kLongestReplyBytes)
        reply->abort();
}

void ProductUpdateChecker::onReplyFinished()
{
    d->timer.stop();
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply)
        return;
    // A reply that grew past the bound is not read, even when it finished before onReplyRead could
    // abort it.
    if (reply->error() == QNetworkReply::NoError && reply->bytesAvailable() <= kLongestReplyBytes) {
        const QVersionNumber offered = replyVersion(reply->read(kLongestReplyBytes));
        const QVersionNumber running = QVersionNumber::fromString(QCoreApplication::applicationVersion());
        // Compared number by number: 1.10 is above 1.9, and an equal version offers nothing.
        if (!offered.isNull() && QVersionNumber::compare(offered, running) > 0)
            emit newVersionAvalible(offered.toString(), d->newFeaturesUrl, d->downloadUrl);
    }
    // An aborted earlier reply can finish after request has set a new one, so the pointer is
    // cleared only for the current reply.
    if (reply == d->reply)
        d->reply = nullptr;
    reply->deleteLater();
    emit finished();
}
