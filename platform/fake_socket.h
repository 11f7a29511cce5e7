#pragma once
// A socket for window tests: records what the tool sends and lets the test
// hand it bytes as if they had arrived.
#include "platform/socket_control.h"

#include <QVector>

class FakeSocket : public SocketControl
{
    Q_OBJECT
public:
    using SocketControl::SocketControl;

    Protocol protocol() const override { return protocol_; }
    void setProtocol(Protocol p) override
    {
        if (p != protocol_) { close(); protocol_ = p; }
    }
    State state() const override { return state_; }
    bool connectTo(const QHostAddress &host, quint16 port) override
    {
        if (protocol_ != Protocol::Tcp || port == 0 || !destinationAllowed(host))
            return false;
        connects.push_back({host, port});
        // A connect the meter refuses is under way until the event loop's
        // next turn (settle()); what is sent meanwhile is lost with it.
        state_ = refuseConnects ? State::Connecting : State::Connected;
        if (!refuseConnects)
            lineCameUp();
        return true;
    }
    void close() override { state_ = State::Closed; ++closes; pending_.clear(); }
    bool send(const QByteArray &bytes) override
    {
        if (failSends || protocol_ != Protocol::Tcp || state_ == State::Closed)
            return false;
        if (state_ == State::Connecting) {
            ++lostSends;
            return true;
        }
        wire.push_back(bytes);
        QByteArray frame = bytes;
        if (frame.size() >= 2) {
            transactions.push_back(uint16_t((uint8_t(frame[0]) << 8) | uint8_t(frame[1])));
            frame[0] = frame[1] = 0;
        } else {
            transactions.push_back(0);
        }
        sent.push_back(frame);
        return true;
    }
    bool sendDatagram(const QByteArray &bytes, const QHostAddress &host, quint16 port) override
    {
        if (failSends || protocol_ != Protocol::Udp || !destinationAllowed(host))
            return false;
        datagrams.push_back({bytes, host, port});
        return true;
    }
    QByteArray readAll() override
    {
        if (pending_.isEmpty())
            return {};
        return pending_.takeFirst();
    }
    bool hasPendingData() const override { return !pending_.isEmpty(); }

    // Test side.
    void arrive(const QByteArray &bytes)
    {
        pending_.push_back(bytes);
        emit dataArrival();
    }
    // A reply to the last request sent: its transaction identifier is set
    // to that request's, as a server echoes it. Only the first frame of the
    // bytes is stamped; a datagram is handed over as it is.
    void answer(QByteArray reply)
    {
        if (protocol_ == Protocol::Tcp && reply.size() >= 2 && !transactions.isEmpty()) {
            reply[0] = char(transactions.last() >> 8);
            reply[1] = char(transactions.last() & 0xFF);
        }
        arrive(reply);
    }
    void dropLine() { state_ = State::Closed; emit disconnected(); }
    // The event loop's turn: a refused connect ends.
    void settle()
    {
        if (state_ == State::Connecting)
            state_ = State::Closed;
    }

    struct Connect { QHostAddress host; quint16 port; };
    struct Datagram { QByteArray bytes; QHostAddress host; quint16 port; };
    QVector<Connect> connects;
    // TCP requests: `sent` as built, with the transaction identifier left
    // at 0, so that they compare with their fixed layouts; `transactions`
    // the identifiers they carried; `wire` the bytes exactly as sent.
    QVector<QByteArray> sent;
    QVector<uint16_t> transactions;
    QVector<QByteArray> wire;
    QVector<Datagram> datagrams;
    int closes = 0;
    bool failSends = false;
    bool refuseConnects = false;   // the meter takes no connection
    int lostSends = 0;             // sent on a connect that was then refused

private:
    Protocol protocol_ = Protocol::Tcp;
    State state_ = State::Closed;
    QVector<QByteArray> pending_;
};
