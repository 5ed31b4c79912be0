/*
 * Takes the highest density from the pixel and millimetre sizes in the connection's setup data,
 * which the server sends once as the connection opens.
 */
#include "X11Resolution.h"

#include "X11Connection.h"

#include <algorithm>

double X11ServerDpi() {
    xcb_connection_t* const connection = X11Connection();
    if (connection == nullptr) {
        return 0;
    }
    constexpr double millimetresPerInch = 25.4;
    double dpi = 0;
    // the highest across and down, on any screen: the widest a title may be drawn
    for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
         screen.rem > 0; xcb_screen_next(&screen)) {
        const xcb_screen_t& each = *screen.data;
        // A size of 0 mm is passed over, which keeps the division defined; 1920 pixels over 508 mm
        // give 25.4 * 1920 / 508 = 96.
        if (each.width_in_millimeters > 0) {
            dpi = std::max(dpi,
                           millimetresPerInch * each.width_in_pixels / each.width_in_millimeters);
        }
        if (each.height_in_millimeters > 0) {
            dpi = std::max(dpi,
                           millimetresPerInch * each.height_in_pixels / each.height_in_millimeters);
        }
    }
    return dpi;
}
