#pragma once
// The TCP line to the meter as the link knows it, and the one question that
// every request of the polling (the first read after CONNECT, the page
// polls, the fixed read) asks of it before it goes out.
//
// A line is lost however its connect ends: refused inside the connect call
// (no route, nobody listening on the loopback, a host or port no connect can
// use), refused later, not up within one reply watchdog of its start, or
// dropped after it came up. A polling period records a loss once; a line
// that comes up again, or a new polling period, lets the next loss be
// recorded once more.
#include "platform/socket_control.h"

namespace meter_link {

class MeterLine
{
public:
    enum class State {
        Down,         // no connect issued (never, or the tool closed the line)
        Connecting,   // a connect is under way
        Up,
        Lost,         // the connect issued came to nothing, or the line dropped
    };

    enum class Verdict {
        Send,         // the line is up
        Wait,         // a connect is under way, or the loss is on record
        RecordLoss,   // lost, and this polling period has no record of it yet
    };

    // What the socket reports: read before each question and after each
    // connect call.
    struct Seen
    {
        bool tcp = true;
        SocketControl::State state = SocketControl::State::Closed;
        quint64 linesUp = 0;   // connects taken so far
    };
    static Seen seen(const SocketControl &socket)
    {
        return {socket.protocol() == SocketControl::Protocol::Tcp, socket.state(), socket.linesUp()};
    }

    State state() const { return state_; }
    // A connect has been issued and not closed by the tool since.
    bool issued() const { return state_ != State::Down; }

    // A connect was asked for; accepted is false when the call itself
    // refused it (as for a host or port no connect can use). The socket's
    // report right after the call follows: a connect refused inside the
    // call shows as a closed socket.
    void connectStarted(bool accepted, const Seen &after);
    // What became of the connect issued, or of the line that was up.
    void observe(const Seen &seen);
    // The connect was not up within one reply watchdog of its start; the
    // caller drops it.
    void connectTimedOut();
    // The tool closed the line (an edit of the host or port box, a search,
    // a failed press).
    void closed();
    // CONNECT: a loss found from now on is recorded once more.
    void newPollingPeriod() { lossRecorded_ = false; }
    void lossRecorded() { lossRecorded_ = true; }

    // A polling request needs a connect first: none issued, or the loss is
    // already on record and a new connect is due.
    bool wantsConnect() const { return state_ == State::Down || (state_ == State::Lost && lossRecorded_); }
    Verdict verdict() const;

private:
    State state_ = State::Down;
    bool lossRecorded_ = false;
    quint64 linesUp_ = 0;
};

} // namespace meter_link
