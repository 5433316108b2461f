#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# The version lives in VERSION; everything that shows it must say the same:
#   one_version.sh SOURCE_DIR QUORV_BINARY MAN_DIR [TOOL_BINARY...]
# The programs (the reader and each tool named, quorv-pack and quorv-shot) and the man pages
# take it from the build; the changelogs (CHANGELOG.md, debian/changelog, the AppStream
# releases) are written by hand and checked here.
set -u
src=$1 quorv=$2 man=$3
shift 3
failed=0
fail() { echo "one version: $*" >&2; failed=1; }

version=$(head -n 1 "$src/VERSION")
printf '%s\n' "$version" | grep -Eq '^[0-9]+(\.[0-9]+)+$' || fail "VERSION holds '$version', not a version"
[ "$(wc -l <"$src/VERSION")" -eq 1 ] || fail "VERSION holds more than one line"

shown=$("$quorv" --version) || fail "quorv --version failed"
[ "$shown" = "quorv $version" ] || fail "quorv --version says '$shown', VERSION $version"
for tool in "$@"; do
    name=$(basename "$tool")
    shown=$("$tool" --version) || fail "$name --version failed"
    [ "$shown" = "$name $version" ] || fail "$name --version says '$shown', VERSION $version"
done

# Native packaging: the package's version is the program's.
first=$(head -n 1 "$src/debian/changelog")
case $first in
"quorv ($version) "*) ;;
*) fail "debian/changelog begins '$first', not with quorv ($version)" ;;
esac

heading=$(grep -m 1 '^## ' "$src/CHANGELOG.md")
case $heading in
"## $version "* | "## $version") ;;
*) fail "CHANGELOG.md's latest release is '$heading', not $version" ;;
esac

release=$(grep -m 1 -o '<release version="[^"]*"' "$src/tools/icon/org.quorv.quorv.metainfo.xml")
[ "$release" = "<release version=\"$version\"" ] ||
    fail "the AppStream metainfo's latest release is '$release', not $version"

for page in "$man"/*.1; do
    grep -q "^\.TH [^ ]* 1 \"\" \"quorv $version\"" "$page" || fail "$page: its .TH line does not name quorv $version"
    if grep -n '@[A-Z_]*@' "$page" >&2; then fail "$page: a placeholder was left unfilled"; fi
done

[ $failed -eq 0 ] && echo "one version: $version everywhere"
exit $failed
