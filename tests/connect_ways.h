#pragma once
// The three ways a connect to a meter that is away ends, as the fake socket
// plays them: refused inside the connect call, refused at the event loop's
// next turn, or never answered.
#include "platform/fake_socket.h"

struct ConnectWay
{
    const char *name;
    FakeSocket::ConnectEnd end;
};

inline constexpr ConnectWay kConnectWays[] = {
    {"RefusedInCall", FakeSocket::ConnectEnd::RefusedInCall},
    {"RefusedLater", FakeSocket::ConnectEnd::RefusedLater},
    {"NeverAnswered", FakeSocket::ConnectEnd::Never},
};
