# Shared by the scripts in this folder: what to install, and installing it.

# rsvg-convert renders every size of the icon from its drawing; Wayland's
# scanner and client, and Qt's platform interface, tell GNOME a box is modal;
# GIO reads GNOME's settings, and libdbus asks GNOME's compositor how it
# scales X clients
build_packages=(cmake ninja-build g++ pkg-config python3 librsvg2-bin libwayland-dev
    libglib2.0-dev)
qt_packages=(qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libgl-dev libxcb1-dev
    libdbus-1-dev fonts-dejavu-core)
# locales: the sources of the locales the character type's test makes; the
# installed icons read as GTK (gdk-pixbuf, with its SVG loader) and Qt (with
# its SVG plug-in) read them; Qt's own Russian, which the menus are tested in;
# GNOME's interface settings, whose colour scheme is followed without a portal
test_packages=(libgtest-dev libgmock-dev clang libclang-rt-14-dev locales
    python3-gi gir1.2-gdkpixbuf-2.0 librsvg2-common libqt6svg6 qt6-translations-l10n
    gsettings-desktop-schemas)
# lintian: Debian's own checks of the package; gdk-pixbuf reads its icons
packaging_packages=(dpkg-dev desktop-file-utils appstream appstream-compose lintian
    python3-gi gir1.2-gdkpixbuf-2.0 librsvg2-common)
# the Windows build: the cross compiler; for its tests wixl and msitools for its
# installer, and Wine to run them on virtual displays whose work area they set
windows_build_packages=(g++-mingw-w64-i686-posix binutils-mingw-w64-i686)
windows_packages=("${windows_build_packages[@]}" wine wine32:i386 fonts-wine
    python3-pefile xvfb xauth x11-utils wixl msitools)
# the page: the core compiled to WebAssembly, and the three engines to test it
# in: Chromium, Firefox (driven over WebDriver BiDi by the tests' own client
# on websocket-client) and WebKitGTK, which reads its screen through
# ImageMagick; Pillow reads screenshots; xdg-utils, through which run.sh web opens it
web_packages=(emscripten binaryen nodejs chromium chromium-driver python3-selenium python3-pytest
    fonts-liberation fonts-dejavu-core firefox-esr python3-websocket webkit2gtk-driver xvfb
    openbox xdotool x11-utils imagemagick python3-pil xdg-utils)
# what run.sh needs to show the program: where there is no display, and where
# Wayland is the only one; and the page, opened in the default browser or,
# with no display, in headless Chromium
display_packages=(xvfb openbox xdotool x11-utils imagemagick)
wayland_packages=(qt6-wayland)
page_packages=(emscripten binaryen nodejs)
page_display_packages=(xdg-utils)
page_screenshot_packages=(chromium fonts-liberation fonts-dejavu-core)
# a real window: a virtual display, a window manager, keys and mouse, the accessibility bus;
# and on Wayland: two headless compositors, and Qt's platform for them; and the
# desktops people run: GNOME Shell and KWin on Wayland (with Xwayland), and
# kwin_x11 and metacity on X11
desktop_packages=(xvfb xauth openbox xdotool x11-utils imagemagick python3 python3-pyatspi
    at-spi2-core dbus-x11 python3-pil python3-xlib
    # X resources (Xft.dpi), and a user's font through Qt's GTK theme
    x11-xserver-utils qt6-gtk-platformtheme
    weston mutter qt6-wayland
    gnome-shell kwin-wayland kwin-x11 kwin-style-breeze metacity xwayland
    # a Russian user's locale, made by the test from glibc's sources
    locales)

# needs_i386 PACKAGE...: one of them is of the i386 architecture, which dpkg
# does not have yet.
needs_i386() {
    printf '%s\n' "$@" | grep -q ':i386$' &&
        ! dpkg --print-foreign-architectures | grep -qx i386
}

# download_size PACKAGE...: about how much apt-get downloads to install them,
# from its own list of what it would fetch ("about 412 MB"), which needs no
# root; with i386 not added yet, the rest of them only. Empty where apt-get
# cannot tell.
download_size() {
    local packages=("$@")
    if needs_i386 "$@"; then
        mapfile -t packages < <(printf '%s\n' "$@" | grep -v ':i386$')
    fi
    [ ${#packages[@]} -gt 0 ] || return 0
    local uris
    uris=$(apt-get install --print-uris -qq -y "${packages[@]}" 2>/dev/null) || return 0
    awk '{ bytes += $3 } END { printf "about %d MB", (bytes + 500000) / 1000000 }' <<<"$uris"
}

# ensure_packages PACKAGE...: installs the Debian packages that are missing when
# run as root; otherwise prints the one line that installs them, with about
# how much it downloads, and fails. Each package is named once.
ensure_packages() {
    local missing=() package
    for package in $(printf '%s\n' "$@" | awk '!seen[$0]++'); do
        if [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" != installed ]; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        # apt's lists first, which a fresh machine may not have yet; and
        # wine32's i386 packages, which apt finds once dpkg has the architecture
        local line="sudo apt-get update && sudo apt-get install -y ${missing[*]}" size
        if needs_i386 "${missing[@]}"; then
            line="sudo dpkg --add-architecture i386 && $line"
        fi
        echo "Missing packages (${#missing[@]}). Install them with:" >&2
        echo "  $line" >&2
        size=$(download_size "${missing[@]}")
        if [ -z "$size" ]; then
            echo "(How much that downloads apt-get tells only once its lists are updated.)" >&2
        elif needs_i386 "${missing[@]}"; then
            echo "That downloads $size, and the i386 ones besides." >&2
        else
            echo "That downloads $size." >&2
        fi
        return 1
    fi
    if needs_i386 "${missing[@]}"; then
        dpkg --add-architecture i386
    fi
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    if ! DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null; then
        echo "Could not install: ${missing[*]} (apt-get install failed, as it says above)." >&2
        return 1
    fi
}

# build_jobs: CMake's own CMAKE_BUILD_PARALLEL_LEVEL where it is set (on a
# shared machine, say), otherwise every core.
build_jobs() { echo "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}"; }

# started NAME PID LOG WHAT COMMAND...: waits, at most 30 s, until COMMAND
# succeeds while the process PID runs; otherwise says why, with WHAT it waited
# for and what the process wrote to LOG, and fails.
started() {
    local name=$1 pid=$2 log=$3 what=$4 tries=300 status=0 why=
    shift 4
    until "$@"; do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid" || status=$?
            why="ended (exit status $status) before it was ready"
        elif [ $((tries -= 1)) -le 0 ]; then
            why="was not ready within 30 s"
        fi
        if [ -n "$why" ]; then
            echo "$name $why; it would have been once $what. It said:" >&2
            if [ -s "$log" ]; then sed 's/^/  /' "$log" >&2; else echo "  (nothing)" >&2; fi
            return 1
        fi
        sleep 0.1
    done
}

# this folder, whichever folder the script that sources this runs in
scripts_folder=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# start_virtual_display: starts Xvfb and openbox, exports DISPLAY, and stops
# both when the calling script exits. Fails, saying why, when either does not start.
start_virtual_display() {
    local screen
    screen=$(mktemp -d)
    # -noreset: a server that resets when its last client goes (xprop, say)
    # refuses openbox connecting meanwhile
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$screen/display" \
        2>"$screen/xvfb.log" &
    local xvfb_pid=$!
    # shellcheck disable=SC2064 # the pid is fixed now
    trap "kill $xvfb_pid 2>/dev/null || true; rm -rf '$screen'" EXIT
    started "The virtual display (Xvfb)" "$xvfb_pid" "$screen/xvfb.log" \
        "it named its display" test -s "$screen/display" || return 1
    export DISPLAY=":$(cat "$screen/display")" XDG_RUNTIME_DIR=$screen
    openbox >"$screen/openbox.log" 2>&1 &
    local openbox_pid=$!
    # shellcheck disable=SC2064
    trap "kill $openbox_pid $xvfb_pid 2>/dev/null || true; rm -rf '$screen'" EXIT
    # ready once it has managed a window, which it may not do yet when it
    # announces itself
    if ! python3 "$scripts_folder/window_manager.py" --pid "$openbox_pid" 2>"$screen/wait.log"; then
        echo "The window manager (openbox) manages no window: $(cat "$screen/wait.log"). It said:" >&2
        sed 's/^/  /' "$screen/openbox.log" >&2
        return 1
    fi
}

# program_window PID: the shown X window of the process PID (its _NET_WM_PID),
# which, unlike a title in WM_NAME, no locale can garble.
program_window() {
    xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1
}

# window_shown PID: the process's window is on the screen and drawn (one not
# yet drawn is a single colour).
window_shown() {
    local window
    window=$(program_window "$1")
    [ -n "$window" ] &&
        [ "$(import -window "$window" png:- 2>/dev/null | convert - -format %k info:)" -gt 8 ]
}
