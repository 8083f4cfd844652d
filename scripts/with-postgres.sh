#!/bin/sh
# Runs a command beside a throwaway PostgreSQL cluster of its own: made with initdb in a
# temporary folder, listening on a loopback port only, owned by an unprivileged user when run as
# root (PostgreSQL refuses to run as root), and stopped and removed when the command ends. The
# command finds it in ARCADE_TEST_POSTGRES (postgresql://arcade@127.0.0.1:PORT/postgres, a
# superuser that may make and drop the tests' own databases).
set -eu
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
    echo "with-postgres: PostgreSQL is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/arcade-pg.XXXXXX")
if [ "$(id -u)" = 0 ]; then
    chown nobody "$dir"
    as_owner() { runuser -u nobody -- "$@"; }
else
    as_owner() { "$@"; }
fi
stop() {
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$dir"
}
trap stop EXIT
trap 'exit 130' INT TERM

# Trust on loopback is enough for a cluster that lives only as long as this command and
# listens nowhere else.
as_owner "$bindir/initdb" -D "$dir/data" -U arcade --auth=trust -E UTF8 >"$dir/initdb.log" 2>&1 || {
    cat "$dir/initdb.log" >&2
    exit 1
}
started=
for attempt in 1 2 3 4 5 6 7 8; do
    port=$((20000 + $(od -An -N2 -tu2 /dev/urandom | tr -d ' ') % 20000))
    if as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c max_connections=300 -c fsync=${POSTGRES_FSYNC:-off}" \
        start >/dev/null 2>&1; then
        started=yes
        break
    fi
done
if [ -z "$started" ]; then
    echo "with-postgres: the cluster did not start" >&2
    cat "$dir/server.log" >&2 || true
    exit 1
fi

export ARCADE_TEST_POSTGRES="postgresql://arcade@127.0.0.1:$port/postgres"
status=0
"$@" || status=$?
exit $status
