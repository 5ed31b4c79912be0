#!/usr/bin/env bash
# Builds the program and starts it. On a machine with no display it starts it
# on a virtual one (Xvfb) instead, saves a screenshot and says where.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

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
