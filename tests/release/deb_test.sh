#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# The Debian packages as built by `make deb`, checked for what can go wrong in them:
#   deb_test.sh DEB_BUILD VERSION
# - the split: each file in one package, the reader's package depending on nothing
#   graphical and its program needing no graphical library, the window's depending on the
#   reader of the same version;
# - the packages unpacked side by side (no system install): the reader started from an
#   empty directory finds its data file, says its version, opens its window under Xvfb from
#   the window's package; the installed sshd example and man page name the installed paths;
#   the AppStream description validates.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
debs=$(cd "$1" && pwd)
version=$2
arch=$(dpkg --print-architecture)
failed=0
fail() { echo "FAILED: $*" >&2; failed=$((failed + 1)); }
ok() { echo "ok: $*"; }

work=$(mktemp -d /tmp/quorv-deb-test-XXXXXX)
trap 'rm -rf "$work"' EXIT

for p in quorv quorv-window quorv-tools; do
    deb=$debs/${p}_${version}_$arch.deb
    [ -f "$deb" ] || { echo "FAILED: $deb was not built" >&2; exit 1; }
    eval "deb_$(echo $p | tr - _)=\$deb"
    printf '%-13s %7s bytes, %5s KiB installed; Depends: %s\n' "$p" "$(stat -c %s "$deb")" \
        "$(dpkg-deb -f "$deb" Installed-Size)" "$(dpkg-deb -f "$deb" Depends)"
done

# The split.
graphical='sdl|libx|xcb|wayland|libgl|libegl|opengl|freetype|png|gif|drm|pulse|asound|quorv-window'
depends=$(dpkg-deb -f "$deb_quorv" Depends)
if printf '%s\n' "$depends" | tr ',' '\n' | grep -Eiq "$graphical"; then
    fail "quorv depends on something graphical: $depends"
else
    ok "quorv depends on nothing graphical ($depends)"
fi
window_depends=$(dpkg-deb -f "$deb_quorv_window" Depends)
case ", $window_depends," in
*", quorv (= $version),"*) ok "quorv-window depends on quorv (= $version)" ;;
*) fail "quorv-window does not depend on quorv (= $version): $window_depends" ;;
esac
for p in quorv quorv-window quorv-tools; do
    eval deb=\$deb_$(echo $p | tr - _)
    dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's,^\./,/,' >"$work/$p.files"
done
shared=$(sort "$work"/*.files | uniq -d)
[ -z "$shared" ] && ok "no file is in two packages" || fail "files in two packages: $shared"
expect() { # package file...
    p=$1
    shift
    for f; do grep -qx "$f" "$work/$p.files" || fail "$p lacks $f"; done
}
expect quorv /usr/bin/quorv /usr/share/quorv/quorv.dat /usr/share/man/man1/quorv.1.gz \
    /usr/share/quorv/sshd-quorv.conf /usr/share/doc/quorv/examples/sshd-quorv.conf /usr/share/doc/quorv/copyright
expect quorv-window /usr/share/applications/quorv.desktop /usr/share/icons/hicolor/256x256/apps/quorv.png \
    /usr/share/metainfo/org.quorv.quorv.metainfo.xml
grep -q '^/usr/lib/.*/quorv/quorv-window.so$' "$work/quorv-window.files" || fail "quorv-window lacks its module"
expect quorv-tools /usr/bin/quorv-pack /usr/bin/quorv-shot /usr/share/man/man1/quorv-pack.1.gz \
    /usr/share/man/man1/quorv-shot.1.gz

# Unpacked side by side, as dpkg would lay them out.
root=$work/root
for deb in "$deb_quorv" "$deb_quorv_window" "$deb_quorv_tools"; do dpkg-deb -x "$deb" "$root"; done
quorv=$root/usr/bin/quorv
if sh "$here/nothing_graphical.sh" "$quorv" >/dev/null; then
    ok "/usr/bin/quorv needs nothing graphical"
else
    fail "/usr/bin/quorv needs something graphical"
fi
shown=$("$quorv" --version)
[ "$shown" = "quorv $version" ] && ok "$shown" || fail "quorv --version says '$shown'"

mkdir "$work/empty"
printf 'wait:1000 Enter wait:1000 Enter wait:1500 Esc wait:1000 Esc\n' >"$work/keys.txt"
if (cd "$work/empty" && env -u QUORV_DATADIR "$quorv" --display headless --keys "$work/keys.txt" \
    --record "$work/frames" 2>"$work/headless.err"); then
    ok "the reader ran headless from an empty directory: $(($(wc -l <"$work/frames/frames.tsv") - 1)) frames"
else
    fail "the reader from an empty directory ended with $?: $(cat "$work/headless.err")"
fi
[ -z "$(ls -A "$work/empty")" ] || fail "the reader left files in its working directory"

if command -v xvfb-run >/dev/null; then
    if (cd "$work/empty" && env -u QUORV_DATADIR timeout 60 xvfb-run -a "$quorv" --display window \
        --keys "$work/keys.txt" 2>"$work/window.err"); then
        ok "the reader ran in its window from quorv-window under Xvfb"
    else
        fail "the reader's window ended with $?: $(cat "$work/window.err")"
    fi
else
    fail "xvfb-run is missing (make deb-test installs it)"
fi

# The example beside the data file, which images without /usr/share/doc keep.
grep -q "ForceCommand exec /usr/bin/quorv --data /usr/share/quorv/quorv.dat\$" \
    "$root/usr/share/quorv/sshd-quorv.conf" &&
    ok "the sshd example names /usr/bin/quorv and /usr/share/quorv/quorv.dat" ||
    fail "the sshd example does not force /usr/bin/quorv with /usr/share/quorv/quorv.dat"
zcat "$root/usr/share/man/man1/quorv.1.gz" | grep -q '^\.I /usr/share/quorv/sshd\\-quorv.conf$' &&
    ok "quorv(1) points to the example" || fail "quorv(1) does not point to /usr/share/quorv/sshd-quorv.conf"
if appstreamcli validate --no-net "$root/usr/share/metainfo/org.quorv.quorv.metainfo.xml" >"$work/as.log" 2>&1; then
    ok "the AppStream metainfo validates"
else
    fail "appstreamcli validate: $(cat "$work/as.log")"
fi

if [ $failed -eq 0 ]; then echo "the packages: all checks passed"; else echo "the packages: $failed checks failed"; fi
[ $failed -eq 0 ]
