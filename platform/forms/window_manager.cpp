/*
 * Speaks to the X server over Qt's own connection, to find out whether a window manager runs and
 * to pass it facts about window ownership and modality. Each public function first asks for the
 * connection; without one, WindowManagerRunning answers true and the other two do nothing. Atoms
 * are looked up by name on each call, and a missing one means there is nothing to ask or tell.
 */
#include "platform/forms/window_manager.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <xcb/xcb.h>

namespace plat {
namespace {

// xcb allocates replies with malloc and leaves them to the caller, hence free as the deleter.
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// The 1 passed to xcb_intern_atom means "only if it exists": an unknown name gives XCB_ATOM_NONE
// instead of being created on the server. A failed request gives the same.
xcb_atom_t ExistingAtom(xcb_connection_t* connection, std::string_view name) {
    ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.data()),
            nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The connection to the X server, when the application shows its windows on one. Other
// platforms (offscreen among them) may offer the same interface for their own ends.
xcb_connection_t* XConnection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace

// An EWMH window manager names its check window in this property of the root window.
bool WindowManagerRunning() {
    xcb_connection_t* connection = XConnection();
    if (!connection)
        return true;
    const xcb_atom_t check = ExistingAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1),
                               nullptr),
        &std::free);
    // A property that is not set still brings a reply, but one with a length of 0, so the reply
    // alone proves nothing.
    return reply && xcb_get_property_value_length(reply.get()) > 0;
}

void TellOwner(QWidget& window, const QWidget& owner) {
    xcb_connection_t* connection = XConnection();
    if (!connection)
        return;
    const auto ownerId = static_cast<xcb_window_t>(owner.winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window.winId()), XCB_ATOM_WM_TRANSIENT_FOR,
                        XCB_ATOM_WINDOW, 32, 1, &ownerId);
    // xcb only queues requests; the flush sends this one now rather than with some later traffic.
    xcb_flush(connection);
}

// A request of the application's (source 1) to remove (0) one state of the window.
void EndModalState(QWidget& window) {
    xcb_connection_t* connection = XConnection();
    if (!connection)
        return;
    const xcb_atom_t state = ExistingAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t modal = ExistingAtom(connection, "_NET_WM_STATE_MODAL");
    if (state == XCB_ATOM_NONE || modal == XCB_ATOM_NONE)
        return;
    // The braces zero the whole message, so data32[2], the place for a second state to change,
    // stays empty.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window.winId());
    message.type = state;
    message.data.data32[0] = 0;
    message.data.data32[1] = modal;
    message.data.data32[3] = 1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // The message goes to the root window under the substructure masks, because that is where a
    // window manager listens for requests about a window already shown.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

} // namespace plat
