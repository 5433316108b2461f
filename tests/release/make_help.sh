#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# `make help` lists each target of the Makefile with its line (the `##` text on the target's
# own line); a target added without one would be missing from it:
#   make_help.sh SOURCE_DIR
set -u
makefile=$1/Makefile
failed=0
for target in $(sed -n 's/^\([a-z][a-z-]*\):.*/\1/p' "$makefile"); do
    grep -q "^$target:[^#]*## ." "$makefile" || { echo "make help: $target has no ## line" >&2; failed=1; }
done
listed=$(make -s -C "$1" help | wc -l)
[ "$listed" -gt 0 ] || { echo "make help lists nothing" >&2; failed=1; }
exit $failed
