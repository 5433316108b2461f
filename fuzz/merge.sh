#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-2-Clause
# Adds to the committed corpus fuzz/corpus/NAME the fewest, smallest inputs from the working
# corpus that reach code (edges) it does not: libFuzzer's -merge=1 first picks the inputs
# that add anything at all, often hundreds; of those, smallest first, an input is kept only
# when it raises the edge count of the corpus as it stands.
#   fuzz/merge.sh FUZZER WORKING_CORPUS COMMITTED_CORPUS
set -euo pipefail
fuzzer=$1 working=$2 committed=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/merged" "$scratch/trial"
cp -p "$committed"/. "$scratch/merged" -r
"$fuzzer" -merge=1 "$scratch/merged" "$working" >/dev/null 2>&1
edges() { "$fuzzer" -runs=0 "$@" 2>&1 | sed -n 's/.*INITED cov: \([0-9]*\).*/\1/p' | tail -1; }
have=$(edges "$committed")
added=0
for f in $(cd "$scratch/merged" && ls -S -r); do
    [ -e "$committed/$f" ] && continue
    cp "$scratch/merged/$f" "$scratch/trial/$f"
    now=$(edges "$committed" "$scratch/trial")
    if [ "${now:-0}" -gt "$have" ]; then
        mv "$scratch/trial/$f" "$committed/$f"
        have=$now
        added=$((added + 1))
    else
        rm "$scratch/trial/$f"
    fi
done
echo "$(basename "$committed"): $added inputs added, $have edges"
