#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# docs/sshd-quorv.conf as sshd reads it: `sshd -t` takes it, with a minimal main config and
# the global settings the README asks of a public host, and `sshd -T -C` shows the settings
# in force for a login to the account (the reader forced, one session a connection, every
# forwarding off, the alive checks) and none of them for another account.  sshd only reads
# its configuration here; no daemon is started.
#
#   sshd_quorv_conf_test.sh SOURCE_DIR      (exit 77: skipped, no sshd or no way to run it)
set -eu
src=$1
sshd=/usr/sbin/sshd
[ -x "$sshd" ] || { echo "no $sshd (Debian package openssh-server): skipped"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
ssh-keygen -q -t ed25519 -N '' -f "$tmp/host"
cat > "$tmp/sshd_config" <<EOC
HostKey $tmp/host
UsePAM yes
PerSourceMaxStartups 4
UnusedConnectionTimeout 30s
ChannelTimeout session:*=30m
Include $src/docs/sshd-quorv.conf
EOC

# sshd insists on its privilege separation directory, which only a running service makes:
# where there is none, it is made on a private /run that no one else sees.
run_sshd() {
    if [ -d /run/sshd ]; then
        "$sshd" "$@"
    else
        unshare -m sh -c 'mount -t tmpfs none /run && mkdir /run/sshd && exec "$0" "$@"' "$sshd" "$@"
    fi
}
if ! run_sshd -t -f "$tmp/sshd_config" 2>"$tmp/err"; then
    if grep -q -e 'privilege separation' -e 'unshare' -e 'mount' "$tmp/err"; then
        echo "sshd cannot be run here ($(head -1 "$tmp/err")): skipped"
        exit 77
    fi
    echo "sshd -t refuses the file:"; cat "$tmp/err"; exit 1
fi

fail=0
# expect USER LINE...: each LINE is in the settings sshd -T gives for a login of USER.
expect() {
    user=$1; shift
    run_sshd -T -f "$tmp/sshd_config" -C "user=$user,host=reader.example,addr=192.0.2.7" > "$tmp/$user.T"
    for line in "$@"; do
        grep -qxF "$line" "$tmp/$user.T" || { echo "for $user, sshd -T lacks: $line"; fail=1; }
    done
}
expect quorv \
    "forcecommand exec /usr/local/bin/quorv --data /usr/local/share/quorv/quorv.dat" \
    "maxsessions 1" \
    "permittty yes" \
    "disableforwarding yes" \
    "allowtcpforwarding no" \
    "allowstreamlocalforwarding no" \
    "allowagentforwarding no" \
    "x11forwarding no" \
    "permittunnel no" \
    "permituserrc no" \
    "acceptenv COLORTERM" \
    "clientaliveinterval 15" \
    "clientalivecountmax 3" \
    "channeltimeout session=30m session:*=30m" \
    "persourcemaxstartups 4" \
    "unusedconnectiontimeout 30"
# Another account is untouched by the file.
expect someone "forcecommand none" "maxsessions 10" "clientaliveinterval 0" "disableforwarding no"
[ $fail -eq 0 ] && echo "docs/sshd-quorv.conf: as the README says"
exit $fail
