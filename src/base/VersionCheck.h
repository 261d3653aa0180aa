#pragma once

#include "base/ProductVersion.h"

#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace ordalis {


// Where the version service is asked and how long a request may take. One instance; the host is
// the maker's, and only tests point it elsewhere.
struct VersionService
{
    QString host;      // scheme and host, without a trailing slash
    int timeoutMs = 0; // the longest a request may take before it counts as failed
};

// The version service in use.
[[nodiscard]] VersionService &versionService();

// Puts the version service back to the maker's host and the standard time-out of 10 seconds.
void resetVersionService();

// The address of the version request for this program's software code.
[[nodiscard]] QUrl versionRequestUrl();

// The maker's download page of this program.
[[nodiscard]] QUrl downloadPage();

// The number of a version text: the part after its first blank, written x.yyy, read as the
// integer xyyy; -1 when there is no such number ("VER. 1.003" gives 1003, "1.002" gives 1002).
[[nodiscard]] int Conv_Version(const QString &Ver_str);

// Whether an answer of the version service names a newer version than this program's. An empty
// answer (the request failed) and "VER. 0.000" (the service knows no version) never do.
[[nodiscard]] bool Is_Newer_Version(const QString &answer);

// One request to the version service, sent without waiting: finished() brings the answer's body,
// or an empty text when the request failed (no connection, an error status, the time-out, an
// answer too long to be one).
class VersionRequest : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VersionRequest)

public:
    explicit VersionRequest(QObject *parent = nullptr);
    ~VersionRequest() override;

    // Sends the request to versionRequestUrl(); does nothing while one is under way.
    void start();
    [[nodiscard]] bool isRunning() const { return m_reply != nullptr; }

Q_SIGNALS:
    void finished(const QString &answer);

private:
    void replyFinished();

    QNetworkAccessManager *m_manager = nullptr;
    QNetworkReply *m_reply = nullptr;
};

} // namespace ordalis
