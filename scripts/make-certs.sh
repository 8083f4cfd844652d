#!/bin/sh
# Creates a local certificate authority and a loopback server certificate signed by it under
# DIR/tls, for the reference server and the clients and tests that trust it.
# Does nothing when DIR/tls/server.crt already exists.
set -eu

if [ $# -ne 1 ]; then
    echo "usage: $0 DIR" >&2
    exit 2
fi

tls="$1/tls"
if [ -f "$tls/server.crt" ]; then
    exit 0
fi
mkdir -p "$tls"
umask 077

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 3650 \
    -keyout "$tls/ca.key" -out "$tls/ca.crt" \
    -subj "/CN=Arcade local CA" \
    -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null

openssl req -newkey rsa:2048 -nodes -sha256 \
    -keyout "$tls/server.key" -out "$work/server.csr" \
    -subj "/CN=localhost" 2>/dev/null

cat > "$work/ext.cnf" <<EXT
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth
subjectAltName=IP:127.0.0.1,DNS:localhost
EXT

openssl x509 -req -in "$work/server.csr" -CA "$tls/ca.crt" -CAkey "$tls/ca.key" \
    -CAcreateserial -CAserial "$work/ca.srl" -days 3650 -sha256 \
    -extfile "$work/ext.cnf" -out "$tls/server.crt" 2>/dev/null

chmod 600 "$tls/ca.key" "$tls/server.key"
chmod 644 "$tls/ca.crt" "$tls/server.crt"
