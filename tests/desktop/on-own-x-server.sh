#!/bin/sh
# on-own-x-server.sh COMMAND...: runs COMMAND on an X server of its own, with no
# window manager, so that tests that move the input focus run side by side.
set -eu
run=$(mktemp -d)
xvfb=
# shellcheck disable=SC2317 # run by the trap
finish() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$run"
}
trap finish EXIT
trap 'exit 1' INT TERM

# the server picks a free display itself and names it once it takes clients
mkfifo "$run/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$run/display" >"$run/xvfb.log" 2>&1 &
xvfb=$!
if ! read -r display <"$run/display"; then
    cat "$run/xvfb.log" >&2
    echo "on-own-x-server.sh: Xvfb did not start" >&2
    exit 1
fi
DISPLAY=":$display" "$@"
