#!/bin/sh
# Makes the Wine prefix the Windows tests run in. Its windows are unmanaged:
# with no window manager each activation of a managed one stalls for seconds.
set -eu
prefix=$1
# no Mono or Gecko: the tests need neither, and their installers would wait for a click
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$prefix/system.reg" ]; then
    wineboot --init
fi
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
wineserver --wait
