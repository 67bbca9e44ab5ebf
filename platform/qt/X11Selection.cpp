/*
 * Asks the X server, on an XCB connection opened just for this call, which targets the owner of a
 * named selection offers, waiting no longer than the limit. nullopt means the connection, screen
 * or atoms could not be set up; a build without XCB always returns it. An offer with answered
 * false means the owner did not reply in time. Answered true with no types means there is no
 * owner, the owner refused, or the reply could not be read.
 */
#include "platform/qt/X11Selection.h"

#ifdef ORV_HAVE_XCB
#include <xcb/xcb.h>

#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#endif

namespace plat {

#ifdef ORV_HAVE_XCB

namespace {

struct Connection {
    xcb_connection_t* c = nullptr;
    // Closes the connection on every return path, which also takes the helper window with it.
    ~Connection() {
        if (c) xcb_disconnect(c);
    }
};

xcb_atom_t Intern(xcb_connection_t* c, const char* name) {
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
    // A synchronous round trip; a failed reply becomes XCB_ATOM_NONE, which the caller treats as
    // failure.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(c, cookie, nullptr),
                                                                           &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

}  // namespace

std::optional<SelectionOffer> AskSelectionTargets(const char* selection, std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed before connecting, so connection and setup time count against the
    // limit.
    const Clock::time_point deadline = Clock::now() + limit;
    int screenNumber = 0;
    Connection conn{xcb_connect(nullptr, &screenNumber)};
    xcb_connection_t* c = conn.c;
    if (!c || xcb_connection_has_error(c)) return std::nullopt;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps to the screen number xcb_connect reported, stopping at the last screen if that number
    // is larger.
    for (int i = 0; i < screenNumber && screens.rem > 1; ++i) xcb_screen_next(&screens);
    if (!screens.data) return std::nullopt;

    const xcb_atom_t selectionAtom = Intern(c, selection);
    const xcb_atom_t targets = Intern(c, "TARGETS");
    const xcb_atom_t property = Intern(c, "ORV_SELECTION_TARGETS");
    if (selectionAtom == XCB_ATOM_NONE || targets == XCB_ATOM_NONE || property == XCB_ATOM_NONE) return std::nullopt;

    SelectionOffer offer;
    {
        std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selectionAtom), nullptr), &std::free);
        // With no owner nothing can be asked: the answer is an empty, answered offer, and no
        // request is sent.
        if (!owner || owner->owner == XCB_WINDOW_NONE) {
            offer.answered = true;
            return offer;
        }
    }

    const xcb_window_t window = xcb_generate_id(c);
    // A 1x1 input-only window, never mapped, exists only to receive the property the owner writes.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screens.data->root_visual, 0, nullptr);
    xcb_convert_selection(c, window, selectionAtom, targets, property, XCB_CURRENT_TIME);
    xcb_flush(c);

    // Wait for the owner's answer, which the server passes on as a SelectionNotify event.
    xcb_atom_t answerProperty = XCB_ATOM_NONE;
    for (;;) {
        bool notified = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            // The high bit marks events sent through SendEvent, which is how selection owners
            // reply, so it is masked off before comparing types.
            if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
                const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
                // Notifications for other windows or selections are dropped.
                if (notify->requestor == window && notify->selection == selectionAtom) {
                    notified = true;
                    answerProperty = notify->property;
                }
            }
            std::free(event);
        }
        if (notified) break;
        if (xcb_connection_has_error(c)) return std::nullopt;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Time left is rounded down to whole milliseconds; 0 counts as expired, and the offer
        // returned still has answered false.
        if (left <= 0) return offer;  // not answered
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        // poll wakes on incoming data or when the time left runs out, then the loop drains events
        // and checks the deadline again.
        poll(&fd, 1, static_cast<int>(left));
    }
    offer.answered = true;
    if (answerProperty == XCB_ATOM_NONE) return offer;  // the owner refused: nothing readable

    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> value(
        xcb_get_property_reply(c, xcb_get_property(c, 1, window, answerProperty, XCB_ATOM_ATOM, 0, 4096), nullptr),
        &std::free);
    if (!value || value->format != 32) return offer;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(value.get()));
    // The value length is in bytes, so 40 bytes give 10 targets.
    const int count = xcb_get_property_value_length(value.get()) / 4;
    // The names come from the server, not from the owner: asked all at once, then collected.
    std::vector<xcb_get_atom_name_cookie_t> cookies;
    for (int i = 0; i < count; ++i) cookies.push_back(xcb_get_atom_name(c, atoms[i]));
    for (const xcb_get_atom_name_cookie_t& cookie : cookies) {
        std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&std::free)> name(
            xcb_get_atom_name_reply(c, cookie, nullptr), &std::free);
        // An atom whose name lookup fails is skipped, so there can be fewer types than atoms.
        if (name)
            offer.types.emplace_back(xcb_get_atom_name_name(name.get()),
                                     static_cast<size_t>(xcb_get_atom_name_name_length(name.get())));
    }
    return offer;
}

#else

std::optional<SelectionOffer> AskSelectionTargets(const char*, std::chrono::milliseconds) { return std::nullopt; }

#endif

}  // namespace plat
