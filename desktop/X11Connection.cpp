#include "X11Connection.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>

xcb_connection_t* X11Connection() {
    // (offscreen too answers as X11, without a connection)
    const auto* const x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t InternAtom(xcb_connection_t& connection, const char* name) {
    // an atom stays the same for the server's life; asked from Qt's GUI thread alone
    static const xcb_connection_t* knownFor = nullptr;
    static std::map<std::string, xcb_atom_t, std::less<>> known;
    if (knownFor != &connection) {
        known.clear();
        knownFor = &connection;
    }
    if (const auto found = known.find(std::string_view(name)); found != known.end()) {
        return found->second;
    }
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            &connection,
            xcb_intern_atom(&connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr),
        &std::free);
    if (!reply) {
        return XCB_ATOM_NONE;
    }
    known.emplace(name, reply->atom);
    return reply->atom;
}
