# Shared by the scripts in this folder: what to install, and installing it.

build_packages=(cmake ninja-build g++ pkg-config)
qt_packages=(qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-core)
test_packages=(libgtest-dev libgmock-dev clang libclang-rt-14-dev)
# a real window: a virtual display, a window manager, keys and mouse, the accessibility bus
desktop_packages=(xvfb openbox xdotool x11-utils imagemagick python3 python3-pyatspi
    at-spi2-core dbus-x11)

# ensure_packages PACKAGE...: installs the Debian packages that are missing when
# run as root; otherwise prints the one line that installs them, and fails.
ensure_packages() {
    local missing=() package
    for package in "$@"; do
        if [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" != installed ]; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages. Install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        return 1
    fi
    if printf '%s\n' "${missing[@]}" | grep -q ':i386$' &&
        ! dpkg --print-foreign-architectures | grep -qx i386; then
        dpkg --add-architecture i386
    fi
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

jobs() { nproc 2>/dev/null || echo 2; }
