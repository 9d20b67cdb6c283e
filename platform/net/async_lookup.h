#pragma once

#include "platform/net/resolver.h"

#include <QObject>
#include <functional>
#include <string>

// The asynchronous name lookup (IPv4, else IPv6). A lookup resolves off the calling thread and its
// result comes back as an event to the requesting object, through the Qt event loop of
// that object's thread, tagged with the lookup's task handle.
namespace plat::net {

using LookupDone = std::function<void(TaskHandle task, const HostLookupResult& result)>;

// Starts looking `name` up for `receiver`; `done` runs in the receiver's thread when the
// lookup ends, unless it was cancelled first or the receiver is gone. Returns the task
// handle, or 0 with the error code as WSAGetLastError when the lookup cannot start.
TaskHandle WSAAsyncGetHostByName(QObject* receiver, const std::string& name, LookupDone done);

// Abandons the lookup `task`: its `done` will not run. Returns 0, or SOCKET_ERROR with the
// error code as WSAGetLastError: WSAEINVAL for a task that is not running, or the
// resolver's own code when it refuses. A refused task stays running.
int WSACancelAsyncRequest(TaskHandle task);

// Hands the result of `task` to its receiver. Safe from any thread; a task that has been
// cancelled, or whose receiver is gone, drops the result.
void PostLookupResult(TaskHandle task, HostLookupResult result);

} // namespace plat::net
