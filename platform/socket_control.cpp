/*
 * Backs the socket control with a TCP socket made at construction and a UDP socket made at the
 * first datagram sent; the chosen protocol decides which one most calls use. TCP bytes sent while
 * connecting wait in waiting_ until the connection comes up or fails. A process-wide hook gates
 * each TCP connect and datagram by its destination.
 */
#include "platform/socket_control.h"

#include <QTcpSocket>
#include <QUdpSocket>

namespace {
// One hook for the whole process, empty until setLoopbackOnly sets it.
std::function<void(const QString &)> &refusedHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}
} // namespace

void SocketControl::setLoopbackOnly(std::function<void(const QString &)> onRefused)
{
    refusedHook() = std::move(onRefused);
}

// With no hook every destination passes; otherwise only loopback does, and each refusal is
// reported to the hook first.
bool SocketControl::destinationAllowed(const QHostAddress &host)
{
    if (!refusedHook())
        return true;
    if (host.isLoopback())
        return true;
    refusedHook()(host.toString());
    return false;
}

QtSocketControl::QtSocketControl(QObject *parent)
    : SocketControl(parent), tcp_(new QTcpSocket(this))
{
    connect(tcp_, &QTcpSocket::readyRead, this, &SocketControl::dataArrival);
    connect(tcp_, &QTcpSocket::disconnected, this, &SocketControl::disconnected);
    connect(tcp_, &QTcpSocket::connected, this, [this] {
        // Counted before the waiting bytes go out, in one write.
        lineCameUp();
        if (waiting_.isEmpty())
            return;
        tcp_->write(waiting_);
        waiting_.clear();
        tcp_->flush();
    });
    // A connect that failed drops its waiting bytes rather than keeping them for a later
    // connection.
    connect(tcp_, &QTcpSocket::errorOccurred, this, [this] {
        if (tcp_->state() != QAbstractSocket::ConnectedState)
            waiting_.clear();
    });
}

QtSocketControl::~QtSocketControl() = default;

void QtSocketControl::setProtocol(Protocol p)
{
    // Switching protocol closes what the old one had open.
    if (p == protocol_)
        return;
    close();
    protocol_ = p;
}

SocketControl::State QtSocketControl::state() const
{
    // Open only once the UDP socket exists and is bound, which first happens in sendDatagram.
    if (protocol_ == Protocol::Udp)
        return udp_ && udp_->state() == QAbstractSocket::BoundState ? State::Open : State::Closed;
    switch (tcp_->state()) {
    case QAbstractSocket::ConnectedState: return State::Connected;
    case QAbstractSocket::HostLookupState:
    case QAbstractSocket::ConnectingState: return State::Connecting;
    default: return State::Closed;
    }
}

bool QtSocketControl::connectTo(const QHostAddress &host, quint16 port)
{
    if (protocol_ != Protocol::Tcp || host.protocol() != QAbstractSocket::IPv4Protocol || port == 0)
        return false;
    if (!destinationAllowed(host))
        return false;
    // The earlier connection and its waiting bytes go first, so none cross to the new one.
    tcp_->abort();
    waiting_.clear();
    tcp_->connectToHost(host, port);
    return true;
}

void QtSocketControl::close()
{
    tcp_->abort();
    waiting_.clear();
    if (udp_) {
        udp_->close();
        // Deferred, so a close from the socket's own readyRead handler does not delete it
        // mid-signal.
        udp_->deleteLater();
        udp_ = nullptr;
    }
}

bool QtSocketControl::send(const QByteArray &bytes)
{
    if (protocol_ != Protocol::Tcp)
        return false;
    const auto s = tcp_->state();
    if (s != QAbstractSocket::ConnectedState && s != QAbstractSocket::ConnectingState)
        return false;
    // Bytes for a connection still being made wait here until it is up
    // (handing them to the socket before would end the connect), and go
    // with it when it fails.
    if (s == QAbstractSocket::ConnectingState) {
        waiting_ += bytes;
        return true;
    }
    // On a connection that is up they are handed to the system at once,
    // rather than at the event loop's next turn when the socket reports it
    // can be written.
    const bool queued = tcp_->write(bytes) == bytes.size();
    tcp_->flush();
    return queued;
}

void QtSocketControl::ensureUdp()
{
    if (udp_)
        return;
    udp_ = new QUdpSocket(this);
    // Port 0 lets the system pick; datagrams can only arrive after this first send.
    udp_->bind(QHostAddress::AnyIPv4, 0);
    connect(udp_, &QUdpSocket::readyRead, this, &SocketControl::dataArrival);
}

bool QtSocketControl::sendDatagram(const QByteArray &bytes, const QHostAddress &host, quint16 port)
{
    if (protocol_ != Protocol::Udp || port == 0 || !destinationAllowed(host))
        return false;
    ensureUdp();
    return udp_->writeDatagram(bytes, host, port) == bytes.size();
}

QByteArray QtSocketControl::readAll()
{
    if (protocol_ == Protocol::Tcp)
        return tcp_->readAll();
    if (!udp_ || !udp_->hasPendingDatagrams())
        return {};
    QByteArray datagram;
    // One datagram per call: a negative pending size becomes 0, and the read count trims the
    // buffer, so a failed read gives an empty array.
    datagram.resize(qMax<qint64>(0, udp_->pendingDatagramSize()));
    const qint64 n = udp_->readDatagram(datagram.data(), datagram.size());
    datagram.resize(qMax<qint64>(0, n));
    return datagram;
}

bool QtSocketControl::hasPendingData() const
{
    if (protocol_ == Protocol::Tcp)
        return tcp_->bytesAvailable() > 0;
    return udp_ && udp_->hasPendingDatagrams();
}
