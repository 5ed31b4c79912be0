#!/bin/sh
# on-work-area.sh XPROP AREA COMMAND...: runs COMMAND with the screen's work area,
# what a desktop's task bars leave of it, set to AREA (left,top,width,height)
# as _NET_WORKAREA on the root window, where Wine reads it from. The X server
# must run with -noreset: when its last client goes, a reset drops the
# property again.
set -eu
xprop=$1
area=$2
shift 2
"$xprop" -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "$area"
# Wine learns the work area once a session, when its desktop starts: a session
# of this prefix still ending on another display would answer with that one's
wineserver --wait
exec "$@"
