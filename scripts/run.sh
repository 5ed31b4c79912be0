#!/usr/bin/env bash
# Builds the program and starts it. On a machine with no display it starts it
# on a virtual one (Xvfb) instead, saves a screenshot and says where.
#
#   run.sh       the desktop program
#   run.sh web   the page: built, and opened in the default browser (with no
#                display, a screenshot of it taken by headless Chromium)
#
# Each builds in a folder of its own without the tests, so it installs only
# what it builds and starts, and leaves the tests' builds alone.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

# fail MESSAGE [LOG]: says why it stops, with the log that tells more, and stops.
fail() {
    echo "$1" >&2
    if [ -n "${2:-}" ] && [ -s "$2" ]; then sed 's/^/  /' "$2" >&2; fi
    exit 1
}

run_web() {
    local build=build/run-web packages=("${build_packages[@]}" "${page_packages[@]}")
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
        packages+=("${page_display_packages[@]}")
    else
        packages+=("${page_screenshot_packages[@]}")
    fi
    # one install line for everything, before the build
    ensure_packages "${packages[@]}" || exit 1
    emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
        -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$build" -j "$(build_jobs)" --target page
    local page=$PWD/$build/web/bracketpairs.html
    echo "The page: $page"
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
        exec xdg-open "$page"
    fi
    local screenshot=$PWD/build/screenshot-web.png profile sandbox=() status=0
    profile=$(mktemp -d)
    # shellcheck disable=SC2064 # the folder is fixed now
    trap "rm -rf '$profile'" EXIT
    # an old screenshot left there would pass for one of this page
    rm -f "$screenshot"
    # Chromium will not start as root with its sandbox
    [ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
    chromium --headless=new "${sandbox[@]}" --user-data-dir="$profile" --no-first-run \
        --disable-gpu --disable-background-networking --disable-component-update \
        --disable-sync --window-size=800,500 --screenshot="$screenshot" "file://$page" \
        >"$profile/chromium.log" 2>&1 || status=$?
    if [ "$status" -ne 0 ] || [ ! -s "$screenshot" ]; then
        rm -f "$screenshot"
        fail "No display here, and headless Chromium took no screenshot of the page (exit status $status). It said:" \
            "$profile/chromium.log"
    fi
    echo "No display here: took a screenshot of the page with headless Chromium."
    echo "Screenshot: $screenshot"
}

if [ "${1:-}" = web ]; then
    run_web
    exit
fi

packages=("${build_packages[@]}" "${qt_packages[@]}")
if [ -n "${WAYLAND_DISPLAY:-}" ] && [ -z "${DISPLAY:-}" ]; then
    # a Wayland session without Xwayland: only Qt's Wayland platform, which Qt
    # prefers where it finds a Wayland display, can show the window there
    packages+=("${wayland_packages[@]}")
elif [ -z "${DISPLAY:-}" ]; then
    packages+=("${display_packages[@]}")
fi
ensure_packages "${packages[@]}" || exit 1
build=build/run
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$(build_jobs)" --target bracketpairs
program=$build/app/bracketpairs

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$program"
fi

screenshot=$PWD/build/screenshot.png
rm -f "$screenshot"
start_virtual_display || exit 1
program_log=$XDG_RUNTIME_DIR/program.log
QT_QPA_PLATFORM=xcb "$program" >"$program_log" 2>&1 &
program_pid=$!

started "The program" "$program_pid" "$program_log" \
    "a window of its process (pid $program_pid) was drawn on the virtual display $DISPLAY" \
    window_shown "$program_pid" || {
    kill "$program_pid" 2>/dev/null || true
    exit 1
}
import -window root "$screenshot"
echo "No display here: started the program on the virtual display $DISPLAY."
echo "Screenshot: $screenshot"
kill "$program_pid"
echo "The program is closed again with the virtual display."
