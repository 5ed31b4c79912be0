#pragma once

#include <xcb/xcb.h>

// The program's own X connection, or null where it is not on X11 (Wayland,
// offscreen).
xcb_connection_t* X11Connection();

// The atom of that name; XCB_ATOM_NONE where the server gives none. Asked of
// the server once for each connection: a round trip each time would add up
// on the way to the first frame.
xcb_atom_t InternAtom(xcb_connection_t& connection, const char* name);
