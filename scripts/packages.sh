#!/usr/bin/env bash
# Prints the Debian packages of the lists named, from scripts/common.sh, each
# once, for an apt-get line of your own:
#
#   apt-get install -y $(bash scripts/packages.sh build qt packaging)
#
# The lists: build, qt, test, packaging, windows_build, windows, web, display,
# wayland, page, page_display, page_screenshot, desktop.
set -euo pipefail
source "$(dirname "$0")/common.sh"

[ $# -gt 0 ] || { sed -n '2,10s/^# \{0,1\}//p' "$0" >&2; exit 2; }
for name; do
    if ! declare -p "${name}_packages" >/dev/null 2>&1; then
        echo "packages.sh: no list \"$name\" in scripts/common.sh" >&2
        exit 2
    fi
done
for name; do
    declare -n list="${name}_packages"
    printf '%s\n' "${list[@]}"
    unset -n list
done | awk '!seen[$0]++' | paste -sd ' '
