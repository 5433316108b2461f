#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# The reader itself links nothing graphical: no SDL, X, Wayland, OpenGL, FreeType or image
# library (the window is a module loaded only for --display window), so the package that
# carries it pulls none of them onto a server.
#   nothing_graphical.sh QUORV_BINARY
set -u
needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || { echo "no NEEDED entries read from $1" >&2; exit 1; }
bad=$(printf '%s\n' "$needed" | grep -Ei 'sdl|libx|xcb|wayland|libgl|libegl|opengl|freetype|png|gif|drm|pulse|asound')
if [ -n "$bad" ]; then
    echo "$1 needs graphical libraries:" $bad >&2
    exit 1
fi
echo "$1 needs only:" $needed
