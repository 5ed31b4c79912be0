#!/bin/sh
# own_tmp.sh COMMAND...: COMMAND in mount and network namespaces of its own,
# with a /tmp of its own, where every X display number is free (mutter's
# Xwayland tries only :0 to :49).
# In a chroot the root is no mount point, and unshare cannot make the mounts
# private from the root down: there /tmp alone is made a private mount first.
set -eu
fresh_tmp='mount -t tmpfs tmpfs /tmp && mkdir -m 1777 /tmp/.X11-unix && exec "$@"'
if unshare --mount --net true 2>/dev/null; then
    exec unshare --mount --net sh -c "$fresh_tmp" - "$@"
fi
exec unshare --mount --net --propagation unchanged \
    sh -c "mount --bind /tmp /tmp && mount --make-private /tmp && $fresh_tmp" - "$@"
