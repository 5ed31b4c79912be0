#!/usr/bin/env bash
# Builds the program and starts it. On a machine with no display it starts it
# on a virtual one (Xvfb) instead, saves a screenshot and says where.
#
#   run.sh       the desktop program
#   run.sh web   the page: built, and opened in the default browser (with no
#                display, a screenshot of it taken by headless Chromium)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

run_web() {
    ensure_packages "${build_packages[@]}" "${web_packages[@]}" || exit 1
    emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
    cmake --build build/web -j "$(build_jobs)" --target page
    local page=$PWD/build/web/web/bracketpairs.html
    echo "The page: $page"
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
        exec xdg-open "$page"
    fi
    local screenshot=$PWD/build/screenshot-web.png profile sandbox=()
    profile=$(mktemp -d)
    # Chromium will not start as root with its sandbox
    [ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
    chromium --headless=new "${sandbox[@]}" --user-data-dir="$profile" --no-first-run \
        --disable-gpu --disable-background-networking --disable-component-update \
        --disable-sync --window-size=800,500 --screenshot="$screenshot" "file://$page" \
        >/dev/null 2>&1
    rm -rf "$profile"
    echo "No display here: took a screenshot of the page with headless Chromium."
    echo "Screenshot: $screenshot"
}

if [ "${1:-}" = web ]; then
    run_web
    exit
fi

ensure_packages "${build_packages[@]}" "${qt_packages[@]}" || exit 1
cmake -S . -B build/main -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/main -j "$(build_jobs)" --target bracketpairs
program=build/main/app/bracketpairs

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$program"
fi

ensure_packages "${desktop_packages[@]}" || exit 1
screenshot=$PWD/build/screenshot.png
start_virtual_display
QT_QPA_PLATFORM=xcb "$program" &
program_pid=$!
wait_for_window "Стек"
sleep 0.5
import -window root "$screenshot"
echo "No display here: started the program on the virtual display $DISPLAY."
echo "Screenshot: $screenshot"
kill "$program_pid"
echo "The program is closed again with the virtual display."
