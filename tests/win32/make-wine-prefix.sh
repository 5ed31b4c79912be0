#!/bin/sh
# Makes a Wine prefix the Windows tests run in: make-wine-prefix.sh PREFIX DPI.
# Its windows are unmanaged: with no window manager each activation of a
# managed one stalls for seconds. Wine reports DPI to every program from
# LogPixels.
set -eu
prefix=$1
dpi=$2
# no Mono or Gecko: the tests need neither, and their installers would wait for a click
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$prefix/system.reg" ]; then
    wineboot --init
fi
# The fonts a Russian Windows install brings that the window and its frame
# draw with, which Debian's Wine leaves out of a new prefix: Marlett for the
# caption's buttons, Tahoma for dialogs, and MS Sans Serif, which on Windows
# is bitmaps only (Wine's own outline copy of it is left out, as Windows has
# none). Its Cyrillic bitmaps go under the file names the prefix's registry
# gives the face, which Wine loads it from.
for font in marlett.ttf tahoma.ttf tahomabd.ttf; do
    cp "/usr/share/wine/fonts/$font" "$prefix/drive_c/windows/Fonts/"
done
cp /usr/share/wine/fonts/sserifer.fon "$prefix/drive_c/windows/Fonts/sserife.fon"
cp /usr/share/wine/fonts/sseriffr.fon "$prefix/drive_c/windows/Fonts/sseriff.fon"
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f
wineserver --wait
