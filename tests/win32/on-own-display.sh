#!/bin/sh
# on-own-display.sh PREFIX SCREEN AREA COMMAND...: runs COMMAND on an X server
# of its own with that screen (WIDTHxHEIGHTxDEPTH), in a Wine session of its
# own in a copy of the Wine prefix PREFIX, so that tests run side by side:
# Wine keeps the foreground window, the focus and the keys once a session, and
# learns the work area once a session when its desktop starts. AREA, unless
# it is -, is the screen's work area, what a desktop's task bars leave of it
# (left,top,width,height), set as _NET_WORKAREA on the root window, where Wine
# reads it from. The X server runs with -noreset: when its last client goes, a
# reset would drop the property again.
set -eu
source=$1
screen=$2
area=$3
shift 3
run=$(mktemp -d "$source.run-XXXXXX")
xvfb=
# shellcheck disable=SC2317 # run by the trap
finish() {
    if [ -d "$run/prefix" ]; then
        WINEPREFIX="$run/prefix" wineserver -k 2>/dev/null || true
        WINEPREFIX="$run/prefix" wineserver --wait 2>/dev/null || true
    fi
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
Xvfb -displayfd 3 -screen 0 "$screen" -noreset -nolisten tcp 3>"$run/display" \
    >"$run/xvfb.log" 2>&1 &
xvfb=$!
if ! read -r display <"$run/display"; then
    cat "$run/xvfb.log" >&2
    echo "on-own-display.sh: Xvfb did not start" >&2
    exit 1
fi
export DISPLAY=":$display"
if [ "$area" != - ]; then
    xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "$area"
fi

# Wine's own files are linked, not copied; what a session writes to in place
# (registry, .ini files) is a copy of its own
cp -al "$source" "$run/prefix"
own() {
    find "$@" -exec sh -c 'for file; do cp -p "$file" "$file.own" && mv -f "$file.own" "$file"; done' \
        sh {} +
}
own "$run/prefix" -maxdepth 1 -type f
own "$run/prefix/drive_c" -type f \( -name '*.ini' -o -name '*.inf' -o -name '*.pnf' \)
export WINEPREFIX="$run/prefix"
status=0
"$@" || status=$?
exit "$status"
