#!/bin/sh
# Builds the Debian packages and tries them as an operator would: the client package carries no
# path of the build tree and reads its server from its installed settings file; the server
# package's unit passes systemd-analyze; the installed server, started as its unit starts it on
# a fresh data folder, answers a login on its port and stops cleanly; then the package is removed.
# As root, and with no arcade-server package installed before, it is really installed (dpkg -i,
# then purged, and its user removed); otherwise it is unpacked into a throwaway root (dpkg -x)
# and run as the calling user (nobody, for root); ARCADE_PACKAGE_UNPACK=1 asks for that as root too.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

fail() {
    echo "test-package: $*" >&2
    exit 1
}

debs=$(sh scripts/package.sh)
client_deb=$(echo "$debs" | grep '/arcade-client_')
server_deb=$(echo "$debs" | grep '/arcade-server_')

work=$(mktemp -d)
chmod 0755 "$work"
installed=no
made_user=no
made_state=no
server_pid=""
cleanup() {
    if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
    if [ "$installed" = yes ]; then
        dpkg --purge arcade-server >/dev/null 2>&1 || echo "test-package: could not remove arcade-server" >&2
        if [ "$made_user" = yes ]; then
            userdel arcade-server 2>/dev/null || true
            groupdel arcade-server 2>/dev/null || true
        fi
        if [ "$made_state" = yes ]; then rm -rf /var/lib/arcade-server; fi
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# dpkg takes its lock without waiting; another installation may hold it for a while.
dpkg_locked() {
    tries=0
    until "$@"; do
        tries=$((tries + 1))
        [ "$tries" -lt 30 ] || return 1
        sleep 2
    done
}

echo "test-package: the client package"
dpkg -c "$client_deb" | grep -F "$root" && fail "the client package lists a path of the build tree"
dpkg -x "$client_deb" "$work/client"
# Qt keeps string literals in UTF-16: both encodings are searched.
texts() {
    strings -a "$1"
    strings -a -e l "$1"
}
for file in $(find "$work/client" -type f); do
    if texts "$file" | grep -F "$root" >/dev/null; then
        fail "${file#"$work/client"} names the build tree ($root)"
    fi
done
client_bin="$work/client/usr/lib/arcade-client/arcade-client"
[ "$(readlink "$work/client/usr/bin/arcade-client")" = ../lib/arcade-client/arcade-client ] ||
    fail "/usr/bin/arcade-client does not lead to the installed client"
# The client reads client.ini next to its executable: there it leads to the one in /etc.
[ "$(readlink "$work/client/usr/lib/arcade-client/client.ini")" = /etc/arcade-client/client.ini ] ||
    fail "the client's client.ini does not lead to /etc/arcade-client/client.ini"
grep -qx 'ca_file=/etc/arcade-client/ca.crt' "$work/client/etc/arcade-client/client.ini" ||
    fail "the installed client.ini names no authority in /etc/arcade-client"
grep -qx 'base_address=https://127.0.0.1:8443' "$work/client/etc/arcade-client/client.ini" ||
    fail "the installed client.ini names no server address"
texts "$client_bin" | grep -qx /usr/lib/arcade-client/sounds || fail "the client looks for its sounds elsewhere"
texts "$client_bin" | grep -qx /etc/arcade-client/ca.crt || fail "the client's own authority is not in /etc/arcade-client"
[ -f "$work/client/usr/lib/arcade-client/sounds/big-win.wav" ] || fail "the client package holds no sounds"

echo "test-package: the server package"
dpkg -c "$server_deb" | grep -F "$root" && fail "the server package lists a path of the build tree"
if [ "$(id -u)" -eq 0 ] && [ "${ARCADE_PACKAGE_UNPACK:-0}" != 1 ] && ! dpkg-query -W -f='${Status}' arcade-server 2>/dev/null | grep -q "ok installed"; then
    getent passwd arcade-server >/dev/null || made_user=yes
    [ -e /var/lib/arcade-server ] || made_state=yes
    installed=yes
    dpkg_locked dpkg -i "$server_deb" >/dev/null || fail "dpkg -i $server_deb failed"
    prefix=""
    user=arcade-server
    shell=$(getent passwd arcade-server | cut -d: -f7)
    case "$shell" in */nologin | */false) ;; *) fail "the service user may log in ($shell)" ;; esac
    [ "$(stat -c '%U %a' /var/lib/arcade-server)" = "arcade-server 700" ] ||
        fail "/var/lib/arcade-server is not the service user's alone"
    unit=$(dpkg -L arcade-server | grep '/arcade-server.service$')
    verify_root=""
else
    prefix="$work/root"
    dpkg -x "$server_deb" "$prefix"
    if [ "$(id -u)" -eq 0 ]; then user=nobody; else user=$(id -un); fi
    unit="$prefix/usr/lib/systemd/system/arcade-server.service"
    # The analyzer resolves the unit's dependencies and commands inside the root it is given.
    mkdir -p "$prefix/usr/lib/systemd/system"
    for dir in /lib/systemd/system /usr/lib/systemd/system; do
        [ -d "$dir" ] && cp -an "$dir/." "$prefix/usr/lib/systemd/system/"
    done
    verify_root="--root=$prefix"
fi

# Any line from the analyzer is a fault it found (it exits 0 on most of them).
# shellcheck disable=SC2086
verified=$(systemd-analyze verify $verify_root "$unit" 2>&1) || fail "systemd-analyze verify failed: $verified"
[ -z "$verified" ] || fail "systemd-analyze verify: $verified"
for setting in "User=arcade-server" "ProtectSystem=strict" "ProtectHome=yes" "NoNewPrivileges=yes" \
    "PrivateTmp=yes" "StateDirectory=arcade-server"; do
    grep -qx "$setting" "$unit" || fail "the unit lacks $setting"
done
# shellcheck disable=SC2086
systemd-analyze security --offline=yes --threshold=25 $verify_root "$unit" >/dev/null ||
    fail "the unit's exposure is above 2.5 (systemd-analyze security --offline=yes $unit)"

# The unit's own commands, with a fresh data folder for its state directory and free ports for
# the options file's.
data="$work/data"
install -d -m 0700 "$data"
chown "$user" "$data"
# As the unit's user, in the unit's umask and a bare environment; every step execs the next,
# so the command keeps the first one's process id.
as_unit() {
    exec setpriv --reuid="$user" --regid="$(id -g "$user")" --init-groups --no-new-privs \
        env -i PATH=/usr/bin:/bin HOME=/nonexistent sh -c 'umask 077; exec "$@"' sh "$@"
}
unit_command() {
    sed -n "s/^$1=//p" "$unit" | sed "s|/var/lib/arcade-server|$data|; s|^/usr/bin/|$prefix/usr/bin/|" |
        sed 's|$ARCADE_SERVER_OPTIONS|--port 0 --control-port 0 --live-roulette-port 0 --three-wheel-port 0 --three-wheel-bet-port 0 --metrics-port 0|'
}
(as_unit "$prefix/usr/share/arcade-server/make-certs.sh" "$data")
# shellcheck disable=SC2046
(as_unit $(unit_command ExecStartPre)) || fail "the unit's configuration check fails on a fresh data folder"
: >"$work/server.out"
# shellcheck disable=SC2046
as_unit $(unit_command ExecStart) >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
tries=0
until grep -q '^READY' "$work/server.out"; do
    tries=$((tries + 1))
    kill -0 "$server_pid" 2>/dev/null || fail "the installed server ended: $(cat "$work/server.err")"
    [ "$tries" -lt 300 ] || fail "the installed server did not come up"
    sleep 0.1
done
port=$(sed -n 's/^READY port=\([0-9]*\) .*/\1/p' "$work/server.out")
answer=$(curl -sS --max-time 20 --cacert "$data/tls/ca.crt" \
    --data 'username=QXdemo&password=demo1234&store_id=1&dev=2' "https://127.0.0.1:$port/game/gamelogin?0.25")
echo "$answer" | grep -q '"api_token"' || fail "the installed server did not log the demo player in: $answer"
kill -TERM "$server_pid"
status=0
wait "$server_pid" || status=$?
server_pid=""
[ "$status" -eq 0 ] || fail "the installed server ended with status $status on SIGTERM"
[ "$(stat -c '%U %a' "$data/arcade.sqlite")" = "$user 600" ] || fail "the store is not the service user's alone"

if [ "$installed" = yes ]; then
    dpkg_locked dpkg --purge arcade-server >/dev/null || fail "dpkg --purge arcade-server failed"
    installed=no
    [ ! -e /usr/bin/arcade-server ] || fail "removing the package left /usr/bin/arcade-server"
    if [ "$made_user" = yes ]; then
        userdel arcade-server 2>/dev/null || true
        groupdel arcade-server 2>/dev/null || true
    fi
    if [ "$made_state" = yes ]; then rm -rf /var/lib/arcade-server; fi
fi
echo "test-package: both packages pass"
