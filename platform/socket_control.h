#pragma once
// The main window's socket control: one object that is either a TCP client or
// a UDP endpoint, with the connect / send / read / close calls the tool uses.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <functional>

class SocketControl : public QObject
{
    Q_OBJECT
public:
    enum class Protocol { Tcp, Udp };
    enum class State { Closed, Connecting, Connected, Open /* UDP bound */, Error };

    using QObject::QObject;
    ~SocketControl() override = default;

    virtual Protocol protocol() const = 0;
    virtual void setProtocol(Protocol p) = 0;
    virtual State state() const = 0;

    // Starts a TCP connect. The host must already be a parsed IPv4 address;
    // no name lookup is ever made. Returns false when it cannot be started.
    virtual bool connectTo(const QHostAddress &host, quint16 port) = 0;
    virtual void close() = 0;

    // TCP: queues the bytes on the connection; fails when there is none.
    virtual bool send(const QByteArray &bytes) = 0;
    // UDP: sends one datagram; fails when it cannot be sent.
    virtual bool sendDatagram(const QByteArray &bytes, const QHostAddress &host, quint16 port) = 0;

    // Everything that has arrived and was not yet read (TCP stream bytes),
    // or the next pending datagram (UDP).
    virtual QByteArray readAll() = 0;
    virtual bool hasPendingData() const = 0;

    // Test builds refuse any destination outside 127.0.0.0/8; the hook is
    // called with the refused address (tests turn it into a failure).
    static void setLoopbackOnly(std::function<void(const QString &)> onRefused);
    static bool destinationAllowed(const QHostAddress &host);

    // TCP connects that were taken so far: a line found gone after this
    // count last moved had come up; one found gone before it never did
    // (its connect was refused).
    quint64 linesUp() const { return linesUp_; }

signals:
    void dataArrival();
    void disconnected();

protected:
    void lineCameUp() { ++linesUp_; }

private:
    quint64 linesUp_ = 0;
};

// QTcpSocket / QUdpSocket behind the interface.
class QtSocketControl : public SocketControl
{
    Q_OBJECT
public:
    explicit QtSocketControl(QObject *parent = nullptr);
    ~QtSocketControl() override;

    Protocol protocol() const override { return protocol_; }
    void setProtocol(Protocol p) override;
    State state() const override;
    bool connectTo(const QHostAddress &host, quint16 port) override;
    void close() override;
    bool send(const QByteArray &bytes) override;
    bool sendDatagram(const QByteArray &bytes, const QHostAddress &host, quint16 port) override;
    QByteArray readAll() override;
    bool hasPendingData() const override;

private:
    void ensureUdp();
    Protocol protocol_ = Protocol::Tcp;
    class QTcpSocket *tcp_ = nullptr;
    QByteArray waiting_;   // sent while the connection was being made
    class QUdpSocket *udp_ = nullptr;
};
