#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

namespace ordalis::test {

// A version service of the tests' own on 127.0.0.1: answers every request with one status and body,
// or holds the connection without answering, or drops it at once.
class VersionServer
{
public:
    enum class Mode
    {
        Answer,
        Silent,
        Drop,
    };

    VersionServer(Mode mode, int status = 200, const QByteArray &body = QByteArray())
        : m_mode(mode), m_status(status), m_body(body)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
    }

    [[nodiscard]] bool listening() const { return m_server.isListening(); }

    // The address to put in front of the request's path.
    [[nodiscard]] QString host() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

    // The request lines received ("GET /path HTTP/1.1"), in order.
    QList<QByteArray> requests;

    // A loopback address where nothing listens.
    [[nodiscard]] static QString refusingHost()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return QStringLiteral("http://127.0.0.1:%1").arg(port);
    }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            if (m_mode == Mode::Drop) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void read(QTcpSocket *socket)
    {
        QByteArray &head = m_heads[socket];
        head += socket->readAll();
        const qsizetype end = head.indexOf("\r\n\r\n");
        if (end < 0) {
            return;
        }
        requests << head.left(head.indexOf("\r\n"));
        m_heads.remove(socket);
        if (m_mode == Mode::Silent) {
            return;
        }
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(m_status) + " Status\r\n" +
                           "Content-Type: text/html\r\nContent-Length: " + QByteArray::number(m_body.size()) +
                           "\r\nConnection: close\r\n\r\n" + m_body;
        socket->write(reply);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    Mode m_mode;
    int m_status;
    QByteArray m_body;
    QHash<QTcpSocket *, QByteArray> m_heads;
};

} // namespace ordalis::test
