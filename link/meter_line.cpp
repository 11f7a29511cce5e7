#include "link/meter_line.h"

namespace meter_link {

void MeterLine::connectStarted(bool accepted, const Seen &after)
{
    state_ = accepted ? State::Connecting : State::Lost;
    observe(after);
}

void MeterLine::observe(const Seen &seen)
{
    if (!seen.tcp) {
        // A search switched the socket to UDP: no TCP line is left.
        state_ = State::Down;
        linesUp_ = seen.linesUp;
        return;
    }
    if (seen.linesUp != linesUp_) {
        // A connect was taken since the last look: whatever happens to the
        // line from now on is a new loss.
        linesUp_ = seen.linesUp;
        lossRecorded_ = false;
        if (state_ != State::Down)
            state_ = State::Up;
    }
    if (state_ != State::Connecting && state_ != State::Up)
        return;
    switch (seen.state) {
    case SocketControl::State::Connected: state_ = State::Up; break;
    case SocketControl::State::Connecting: break;
    default: state_ = State::Lost; break;
    }
}

void MeterLine::connectTimedOut()
{
    if (state_ == State::Connecting)
        state_ = State::Lost;
}

void MeterLine::closed()
{
    state_ = State::Down;
}

MeterLine::Verdict MeterLine::verdict() const
{
    switch (state_) {
    case State::Up: return Verdict::Send;
    case State::Lost: return lossRecorded_ ? Verdict::Wait : Verdict::RecordLoss;
    default: return Verdict::Wait;
    }
}

} // namespace meter_link
