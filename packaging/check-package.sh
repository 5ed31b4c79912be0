#!/usr/bin/env bash
# Builds the Debian package and checks it as a user would meet it: the metadata
# validates, the package holds just what it should, lintian finds no error or
# warning in it, and (as root) it installs, its program starts and shows its
# window, and it removes cleanly.
# Prints one "ok - ..." or "not ok - ..." line a check.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
# the build, the checks, and a display for the installed program
ensure_packages "${build_packages[@]}" "${qt_packages[@]}" "${packaging_packages[@]}" \
    "${display_packages[@]}" || exit 1

build=build/package
check_log=$(mktemp)
check() { # check DESCRIPTION COMMAND...
    local description=$1
    shift
    if "$@" >"$check_log" 2>&1; then
        echo "ok - $description"
    else
        echo "not ok - $description"
        sed 's/^/    /' "$check_log"
    fi
}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr >/dev/null &&
    cmake --build "$build" -j "$(build_jobs)" >/dev/null &&
    rm -f "$build"/bracketpairs_*.deb &&
    (cd "$build" && cpack -G DEB >/dev/null 2>&1)
check "the package builds" ls "$build"/bracketpairs_*.deb
deb=$(ls "$build"/bracketpairs_*.deb 2>/dev/null | head -n 1)
# the id, title and icon sizes the build took from cmake/Identity.cmake
source "$build/identity.env"

stage=$(mktemp -d)
DESTDIR=$stage cmake --install "$build" >/dev/null
check "the desktop entry validates" \
    desktop-file-validate "$stage/usr/share/applications/$app_id.desktop"
check "the AppStream metadata validates" \
    appstreamcli validate --pedantic --no-net "$stage/usr/share/metainfo/$app_id.metainfo.xml"
# Debian's own Python, which has gdk-pixbuf's bindings
check "the icon theme holds the icon at every size, each of its size, readable by gdk-pixbuf" \
    /usr/bin/python3 packaging/check_icons.py theme "$stage" "$app_id" $theme_sizes
# what a software centre reads: the catalogue that GNOME Software and KDE
# Discover take their list from, composed from the installed tree
composed() {
    local catalogue status=0
    catalogue=$(mktemp -d)
    appstreamcli compose --no-net --no-color --origin=bracketpairs --result-root="$catalogue" \
        "$stage" && python3 packaging/check_icons.py catalogue "$catalogue" "$app_id" || status=$?
    rm -rf "$catalogue"
    return $status
}
check "a software centre's catalogue lists the program, with its icon" composed
rm -rf "$stage"

expected_files="./usr/bin/bracketpairs
./usr/share/applications/$app_id.desktop
./usr/share/doc/bracketpairs/changelog.gz
./usr/share/doc/bracketpairs/copyright
./usr/share/man/man1/bracketpairs.1.gz
$(for size in $theme_sizes; do
    echo "./usr/share/icons/hicolor/${size}x$size/apps/$app_id.png"
done)
./usr/share/icons/hicolor/scalable/apps/$app_id.svg
./usr/share/metainfo/$app_id.metainfo.xml"
package_files() { dpkg -c "$deb" | awk '$1 !~ /^d/ {print $6}' | LC_ALL=C sort; }
check "the package holds the program, its manual page, entry, icon, metadata, changelog and licence, and nothing else" \
    diff <(echo "$expected_files" | LC_ALL=C sort) <(package_files)
check "its dependencies come from the binary" \
    sh -c "dpkg-deb -f '$deb' Depends | grep -q 'libqt6widgets6 (>='"
# the field parsed as Debian's relations are: a comma-separated list
recommends() { dpkg-deb -f "$deb" Recommends | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx "$1"; }
check "it recommends Qt's Wayland platform" recommends qt6-wayland
check "it recommends Qt's translations" recommends qt6-translations-l10n
# Debian's own reading of the package: its changelog's newest entry is this version
check "its changelog's newest entry is the package's version" \
    sh -c "[ \"\$(dpkg-parsechangelog -l packaging/changelog -S Version)\" = \"\$(dpkg-deb -f '$deb' Version)\" ]"
check "lintian finds no error and no warning in it" \
    lintian --info --display-info --fail-on error,warning "$deb"

if [ "$(id -u)" -ne 0 ]; then
    echo "skipped - installing the package needs root"
    exit 0
fi
check "the package installs" apt-get install -y -qq "./$deb"
started_program() {
    start_virtual_display
    local log=$XDG_RUNTIME_DIR/program.log
    QT_QPA_PLATFORM=xcb /usr/bin/bracketpairs >"$log" 2>&1 &
    local pid=$!
    local shown=0
    started "The installed program" "$pid" "$log" \
        "a window of its process (pid $pid) was drawn on $DISPLAY" window_shown "$pid" || shown=$?
    local name
    # read as UTF-8 whatever the caller's locale, as the property is
    [ $shown -ne 0 ] || name=$(LC_ALL=C.UTF-8 xprop -id "$(program_window "$pid")" -notype _NET_WM_NAME)
    if [ $shown -eq 0 ] && [ "$name" != "_NET_WM_NAME = \"$title\"" ]; then
        echo "The window is not titled «$title»: $name"
        shown=1
    fi
    # the theme's icon, larger than the program's own 32 x 32 (which sizes of
    # it Qt hands the window is its own choice), set once the first frame is
    # drawn: looked for a few seconds
    local sizes= tries=50
    while [ $shown -eq 0 ] && [ -z "$sizes" ] && [ $((tries -= 1)) -ge 0 ]; do
        sizes=$(xprop -id "$(program_window "$pid")" -notype _NET_WM_ICON |
            sed -n 's/^.*Icon (\([0-9]*\) x [0-9]*).*$/\1/p')
        [ -n "$sizes" ] || sleep 0.1
    done
    local widest
    widest=$(sort -n <<<"$sizes" | tail -n 1)
    if [ $shown -eq 0 ] && [ "${widest:-0}" -le 32 ]; then
        echo "The window's icon is not the theme's: only" $sizes "pixels wide"
        shown=1
    fi
    kill "$pid" 2>/dev/null
    return $shown
}
check "the installed program shows the window «$title», with the theme's icon" started_program
check "the package removes cleanly" apt-get purge -y -qq bracketpairs
check "nothing of it is left" sh -c '! dpkg -s bracketpairs && [ ! -e /usr/bin/bracketpairs ] &&
    [ ! -e /usr/share/applications/'"$app_id"'.desktop ] &&
    [ ! -e /usr/share/icons/hicolor/64x64/apps/'"$app_id"'.png ]'
rm -f "$check_log"
