/*
 * Asks the version service for the newest version of this software and compares it with the
 * built-in one. The service settings live in one function-local static that tests can change and
 * reset, and versionRequestUrl reads its host on each call. VersionRequest sends one GET at a
 * time, bounded by a total deadline and a size limit. replyFinished turns the reply into the text
 * passed to finished(), empty on any failure, and Is_Newer_Version judges that text through
 * Conv_Version.
 */
#include "base/VersionCheck.h"

#include "common/TextTrim.h"

#include "common/IntReading.h"
#include "base/Maker.h"
#include "base/ProductVersion.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

namespace ordalis {

using namespace Qt::StringLiterals;

namespace {

constexpr int StandardTimeoutMs = 10 * 1000;
// A version answer is a dozen characters; anything much longer is not one.
constexpr qint64 LongestAnswer = 4096;

VersionService &serviceInstance()
{
    // Created on first use and shared by every caller.
    static VersionService service{QString::fromUtf16(MakerHost), StandardTimeoutMs};
    return service;
}

} // namespace

VersionService &versionService()
{
    return serviceInstance();
}

void resetVersionService()
{
    // Assigns over the same object, so references already taken from versionService() stay valid.
    serviceInstance() = VersionService{QString::fromUtf16(MakerHost), StandardTimeoutMs};
}

QUrl versionRequestUrl()
{
    // Takes the host from the service, while downloadPage uses MakerHost directly, so pointing the
    // service elsewhere leaves the download page as it is.
    QUrl url(versionService().host + u"/home/download/GetversionSW.asp"_s);
    QUrlQuery query;
    query.addQueryItem(u"nomesw"_s, QString::fromUtf16(SoftwareCode));
    url.setQuery(query);
    return url;
}

QUrl downloadPage()
{
    QUrl url(QString::fromUtf16(MakerHost) + u"/Home/download/download.asp"_s);
    url.setFragment(u"HD52Q07"_s);
    return url;
}

int Conv_Version(const QString &Ver_str)
{
    // Only the text after the first blank counts: "VER. 1.003" gives "1.003", while a text without
    // a blank is used whole.
    const qsizetype blank = Ver_str.indexOf(u' ');
    const QString version = trimmedView(blank < 0 ? Ver_str : Ver_str.sliced(blank + 1)).toString();
    if (version.size() < 5) {
        return -1;
    }
    // x.yyy without its point.
    const QString digits = QString(version[0]) + version[2] + version[3] + version[4];
    return integerReading(digits);
}

bool Is_Newer_Version(const QString &answer)
{
    const QString clean = trimmedView(answer).toString();
    const QString upper = clean.toUpper();
    // Compared in upper case, so "ver. 0.000" also counts as no version.
    if (upper.isEmpty() || upper == u"VER. 0.000"_s) {
        return false;
    }
    const int local = Conv_Version(QString::fromUtf16(SoftwareVersion));
    const int remote = Conv_Version(clean);
    // A version that cannot be read on either side gives false; a local 1002 against a remote 1003
    // gives true.
    return local != -1 && remote != -1 && remote > local;
}

VersionRequest::VersionRequest(QObject *parent) : QObject(parent) {}

VersionRequest::~VersionRequest()
{
    // Disconnecting first keeps the finished signal raised by abort from reaching replyFinished of
    // an object being destroyed.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void VersionRequest::start()
{
    // isRunning() is true here, so a second call while a request is under way is ignored.
    if (m_reply) {
        return;
    }
    if (!m_manager) {
        // Made on the first request, so that a program that never asks pays nothing for it.
        m_manager = new QNetworkAccessManager(this);
    }
    QNetworkRequest request(versionRequestUrl());
    // Disables HTTP/2 for this request and always fetches from the network, so a cached answer is
    // never used.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    const int timeoutMs = versionService().timeoutMs;
    request.setTransferTimeout(timeoutMs);
    m_reply = m_manager->get(request);
    QNetworkReply *reply = m_reply;
    // The transfer time-out counts from the last byte received; a server that trickles bytes must
    // not hold the request for longer than the whole limit either.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(timeoutMs);
    // The reply is the connection's context, so the check ends with the reply; once more than 4096
    // bytes have arrived, the request is aborted.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > LongestAnswer) {
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, &VersionRequest::replyFinished);
}

void VersionRequest::replyFinished()
{
    QNetworkReply *reply = m_reply;
    // Cleared before finished() is emitted, so isRunning() is false and start() can be called from
    // a handler of that signal.
    m_reply = nullptr;
    if (!reply) {
        return;
    }
    reply->deleteLater();
    QString answer;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A reply without an HTTP status reads as 0 and fails the range test.
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
        // Reading one byte past the limit reveals an overlong body: 4097 bytes means too long, and
        // the answer stays empty.
        const QByteArray body = reply->read(LongestAnswer + 1);
        if (body.size() <= LongestAnswer) {
            answer = QString::fromUtf8(body);
        }
    }
    Q_EMIT finished(answer);
}

} // namespace ordalis
