// Socket helpers shared by the client and the server side of the link (internal).
#pragma once

#include <QLocalSocket>
#include <memory>
#include <string>

#include "LinkMessage.h"

namespace plat {

// Connects to the socket at `path`; null when nobody listens there or the listener belongs to
// another user.
std::unique_ptr<QLocalSocket> ConnectToServer(const std::string& path);
// Moves what the socket has received into the reader.
void ReadInto(QLocalSocket& socket, FrameReader& reader);
// The user id at the other end of a connected Unix socket, or -1.
long PeerUid(int fd);

}  // namespace plat
