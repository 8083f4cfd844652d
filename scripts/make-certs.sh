#!/bin/sh
# Creates a local certificate authority (RSA) and a loopback server certificate (ECDSA P-256,
# whose handshakes cost a fraction of RSA's) signed by it under DIR/tls, for the reference server
# and the clients and tests that trust it. Does nothing when DIR/tls/server.crt already exists.
#
# --renew-server DIR issues a new ECDSA P-256 server key and certificate signed by the existing
# DIR/tls/ca.key, so clients that trust DIR/tls/ca.crt keep trusting the server; the authority is
# left untouched.
set -eu

usage() {
    echo "usage: $0 [--renew-server] DIR" >&2
    exit 2
}

renew=false
if [ $# -eq 2 ] && [ "$1" = "--renew-server" ]; then
    renew=true
    shift
fi
[ $# -eq 1 ] || usage
case "$1" in -*) usage ;; esac

tls="$1/tls"
if $renew; then
    if [ ! -f "$tls/ca.key" ] || [ ! -f "$tls/ca.crt" ]; then
        echo "$0: no certificate authority at $tls (ca.key and ca.crt): cannot renew the server certificate" >&2
        exit 1
    fi
elif [ -f "$tls/server.crt" ]; then
    exit 0
fi
mkdir -p "$tls"
umask 077

work=$(mktemp -d)
trap 'rm -rf "$work" "$tls/.server.key.new" "$tls/.server.crt.new"' EXIT

if ! $renew; then
    openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 3650 \
        -keyout "$tls/ca.key" -out "$tls/ca.crt" \
        -subj "/CN=Arcade local CA" \
        -addext "basicConstraints=critical,CA:TRUE" \
        -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
fi

openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -sha256 \
    -keyout "$work/server.key" -out "$work/server.csr" \
    -subj "/CN=localhost" 2>/dev/null

cat > "$work/ext.cnf" <<EXT
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature
extendedKeyUsage=serverAuth
subjectAltName=IP:127.0.0.1,DNS:localhost
EXT

openssl x509 -req -in "$work/server.csr" -CA "$tls/ca.crt" -CAkey "$tls/ca.key" \
    -CAcreateserial -CAserial "$work/ca.srl" -days 3650 -sha256 \
    -extfile "$work/ext.cnf" -out "$work/server.crt" 2>/dev/null

chmod 600 "$tls/ca.key" "$work/server.key"
chmod 644 "$tls/ca.crt" "$work/server.crt"
# Each file appears whole; the temporary copies sit in the same folder so the renames stay on
# one file system. The key goes first: a server reading in between has the new key and an old
# certificate only for that instant, and a restart reads both anew.
cp -p "$work/server.key" "$tls/.server.key.new"
cp -p "$work/server.crt" "$tls/.server.crt.new"
mv -f "$tls/.server.key.new" "$tls/server.key"
mv -f "$tls/.server.crt.new" "$tls/server.crt"
