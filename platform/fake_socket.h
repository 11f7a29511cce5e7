#pragma once
// A socket for window tests: records what the tool sends and lets the test
// hand it bytes as if they had arrived.
#include "platform/clock.h"
#include "platform/socket_control.h"

#include <QVector>

#include <optional>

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
    State state() const override
    {
        comeUpIfDue();
        return state_;
    }
    bool connectTo(const QHostAddress &host, quint16 port) override
    {
        if (protocol_ != Protocol::Tcp || port == 0 || !destinationAllowed(host))
            return false;
        connects.push_back({host, port});
        if (clock)
            connectDue_ = clock->now().addMSecs(connectDelayMs);
        // Nobody listens on another port of the loopback: refused at once.
        pendingEnd_ = listeningPort && port != *listeningPort ? ConnectEnd::RefusedInCall : connectEnd;
        switch (pendingEnd_) {
        case ConnectEnd::Up:
            state_ = State::Connected;
            lineCameUp();
            break;
        case ConnectEnd::RefusedInCall:
            state_ = State::Closed;
            break;
        case ConnectEnd::RefusedLater:
        case ConnectEnd::Never:
        case ConnectEnd::UpAfterDelay:
            state_ = State::Connecting;
            break;
        }
        return true;
    }
    void close() override { state_ = State::Closed; ++closes; pending_.clear(); }
    bool send(const QByteArray &bytes) override
    {
        comeUpIfDue();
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
    // The event loop's turn: a connect the meter refused ends, refused. One
    // left unanswered stays under way until the tool drops it, also once
    // the meter takes new connects again.
    void settle()
    {
        comeUpIfDue();
        if (state_ == State::Connecting && pendingEnd_ == ConnectEnd::RefusedLater)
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
    // How a connect ends: taken at once; refused inside the connect call
    // (nobody listening on the loopback, no route); refused at the event
    // loop's next turn (settle()); never, under way until closed; or taken
    // connectDelayMs after the call by `clock` (a slow or distant network),
    // unless the tool closes it first.
    enum class ConnectEnd { Up, RefusedInCall, RefusedLater, Never, UpAfterDelay };
    ConnectEnd connectEnd = ConnectEnd::Up;
    int connectDelayMs = 0;
    const Clock *clock = nullptr;   // the time UpAfterDelay goes by
    std::optional<quint16> listeningPort;   // set: the only port the meter takes connects on
    int lostSends = 0;             // sent on a connect still under way

private:
    // A connect taken after its delay is up for whoever looks first, the
    // tool asking for the state or sending, or the test's settle().
    void comeUpIfDue() const
    {
        if (state_ != State::Connecting || pendingEnd_ != ConnectEnd::UpAfterDelay || !clock
            || clock->now() < connectDue_)
            return;
        auto *self = const_cast<FakeSocket *>(this);
        self->state_ = State::Connected;
        self->lineCameUp();
    }

    Protocol protocol_ = Protocol::Tcp;
    State state_ = State::Closed;
    ConnectEnd pendingEnd_ = ConnectEnd::Up;   // how the connect under way ends
    QDateTime connectDue_;   // when an UpAfterDelay connect under way is taken
    QVector<QByteArray> pending_;
};
