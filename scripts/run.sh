#!/usr/bin/env bash
# Builds the program and starts it. On a machine with no display it starts it
# on a virtual one (Xvfb) instead, saves a screenshot and says where.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

ensure_packages "${build_packages[@]}" "${qt_packages[@]}" || exit 1
cmake -S . -B build/main -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/main -j "$(jobs)" --target bracketpairs
program=build/main/app/bracketpairs

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$program"
fi

ensure_packages "${desktop_packages[@]}" || exit 1
screenshot=$PWD/build/screenshot.png
screen=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$screen/display" 2>/dev/null &
xvfb_pid=$!
until [ -s "$screen/display" ]; do sleep 0.1; done
export DISPLAY=":$(cat "$screen/display")" XDG_RUNTIME_DIR=$screen
openbox >/dev/null 2>&1 &
openbox_pid=$!
trap 'kill "$program_pid" "$openbox_pid" "$xvfb_pid" 2>/dev/null || true; rm -rf "$screen"' EXIT
sleep 0.5
QT_QPA_PLATFORM=xcb "$program" &
program_pid=$!
xdotool search --sync --onlyvisible --name '^Стек$' >/dev/null
sleep 0.5
import -window root "$screenshot"
echo "No display here: started the program on the virtual display $DISPLAY."
echo "Screenshot: $screenshot"
echo "The program is closed again with the virtual display."
