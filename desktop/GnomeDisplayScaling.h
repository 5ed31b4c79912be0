#pragma once

struct DBusMessage;

// Whether GNOME's compositor stretches X clients' pixels to the screen's:
// with framebuffer scaling (its layout in logical pixels), at a scale other
// than 1 on some monitor. Asked of mutter's DisplayConfig on the session bus;
// false where nothing answers.
bool GnomeStretchesX11Clients();

// The same, from the answer to DisplayConfig's GetCurrentState, of type
// (ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv}).
bool StretchesX11Clients(DBusMessage* currentState);
