# Sourced by the run and bench commands: starts the reference server from build DIR on
# loopback and waits until it answers. Sets `server` to its process id.
#   start_reference_server BUILD_DIR DATA_DIR PORT CONTROL_PORT LOG [SERVER OPTION...]
start_reference_server() {
    build=$1 data=$2 port=$3 control=$4 log=$5
    shift 5
    sh scripts/make-certs.sh "$data"
    ready="$log.ready"
    rm -f "$ready"
    "$build/server/arcade-server" --data-dir "$data" --port "$port" --control-port "$control" "$@" >"$ready" 2>"$log" &
    server=$!
    i=0
    until grep -q '^READY' "$ready" 2>/dev/null; do
        if ! kill -0 "$server" 2>/dev/null; then
            echo "the reference server did not start; see $log" >&2
            cat "$log" >&2
            return 1
        fi
        i=$((i + 1))
        [ $i -gt 100 ] && { echo "the reference server is not answering; see $log" >&2; kill "$server"; return 1; }
        sleep 0.1
    done
}
