#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# Makes the pictures of docs/gallery: runs the reader headless on each key script here,
# records what it showed, and draws the frames with quorv-shot.  The reader ends each run
# when its script runs out (exit code 3), so the last frame recorded is the one to keep.
#
#   tools/gallery/make_gallery.sh BUILD_DIR OUT_DIR      (make gallery)
set -eu

build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
keys=$(cd "$(dirname "$0")" && pwd)
shot="$build/tools/quorv_shot/quorv-shot"
for need in "$build/quorv" "$build/quorv.dat" "$shot"; do
    [ -e "$need" ] || { echo "make_gallery: $need is missing (make gallery builds it)" >&2; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# record NAME: the run of NAME.keys, into $tmp/NAME.
record() {
    code=0
    (cd "$build" && QUORV_DISPLAY=headless QUORV_KEYS="$keys/$1.keys" QUORV_RECORD="$tmp/$1" ./quorv) \
        >/dev/null 2>&1 || code=$?
    [ "$code" -eq 3 ] || { echo "make_gallery: the reader ended $1.keys with code $code, not 3" >&2; exit 1; }
}

# still NAME [PICTURE]: the last frame of NAME.keys as PICTURE.png (default NAME.png).
still() {
    record "$1"
    "$shot" "$tmp/$1" "$out/${2:-$1}.png"
    echo "  $out/${2:-$1}.png"
}

# animation NAME FROM HOLD: the frames of NAME.keys from FROM seconds on, the last held
# for HOLD ms, as NAME.gif.
animation() {
    record "$1"
    "$shot" --time "$2-" --hold "$3" "$tmp/$1" "$out/$1.gif"
    echo "  $out/$1.gif"
}

still title
still menu0
still menu1
still menu2
still menu-open
still prose
still roster
still piece-05 05-qx-lune
still piece-14 14-qx-vor
still piece-17 17-rc-bloq
still piece-23 23-bu-nor5
still piece-24 24-cy-teph

# The three moments the README shows moving, from runs recorded above or here: the title
# fading in from the start, the F1 push from just before its key (at 2.2 s), a piece
# rolling in from just before Enter (at 3.6 s).
"$shot" --hold 2500 "$tmp/title" "$out/title-fade.gif"
echo "  $out/title-fade.gif"
"$shot" --time 2.0- --hold 2000 "$tmp/menu1" "$out/push.gif"
echo "  $out/push.gif"
animation roll-in 3.4 2500
