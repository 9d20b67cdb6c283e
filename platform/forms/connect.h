#pragma once

#include "platform/forms/application.h"

#include <QMetaObject>
#include <QObject>
#include <type_traits>
#include <utility>

// The only ways Qt calls into our code: every handler is connected, and every call is
// posted, through RunHandler, so that no exception ever unwinds through Qt, whichever
// loop (the main one, a run's pump, a box's or a chooser's) dispatches it.
namespace plat {

namespace detail {

// Passes the signal's arguments on to a handler that takes them, and none to one that
// takes none.
template <typename Handler> auto GuardedSlot(Handler handler) {
    return [handler = std::move(handler)](auto&&... args) {
        if constexpr (std::is_invocable_v<const Handler&, decltype(args)...>)
            RunHandler(handler, std::forward<decltype(args)>(args)...);
        else
            RunHandler(handler);
    };
}

} // namespace detail

// Connects `handler` to `signal` of `sender`; it runs in `context`'s thread and only while
// `context` lives.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection Connect(const Sender* sender, Signal signal, const QObject* context,
                                Handler handler) {
    return QObject::connect(sender, signal, context, detail::GuardedSlot(std::move(handler)));
}

// Connects `handler` to `signal` of `sender` for as long as `sender` lives.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection Connect(const Sender* sender, Signal signal, Handler handler) {
    return QObject::connect(sender, signal, detail::GuardedSlot(std::move(handler)));
}

// Runs `call` later, from the message loop of `receiver`'s thread, unless `receiver` is
// gone by then. Safe from any thread.
template <typename Call> void Post(QObject* receiver, Call call) {
    QMetaObject::invokeMethod(
        receiver, [call = std::move(call)] { RunHandler(call); }, Qt::QueuedConnection);
}

// Runs `call` in the message loop of `receiver`'s thread and returns once it has run.
// Only from another thread: from `receiver`'s own thread it would wait for itself.
template <typename Call> void PostAndWait(QObject* receiver, Call call) {
    QMetaObject::invokeMethod(
        receiver, [call = std::move(call)] { RunHandler(call); }, Qt::BlockingQueuedConnection);
}

} // namespace plat
