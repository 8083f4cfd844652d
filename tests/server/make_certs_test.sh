#!/bin/sh
# Checks scripts/make-certs.sh: a new folder gets an RSA authority and an ECDSA P-256 server
# certificate it signs; a second run leaves everything as it is; --renew-server issues a new EC
# server key under the same authority, byte for byte; without the authority's key it refuses.
set -eu
script="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

is_p256_under_ca() {
    openssl x509 -in "$1/tls/server.crt" -noout -text | grep -q 'ASN1 OID: prime256v1' || fail "server.crt is not P-256"
    openssl pkey -in "$1/tls/server.key" -noout -text 2>/dev/null | grep -q 'ASN1 OID: prime256v1' || fail "server.key is not P-256"
    [ "$(openssl x509 -in "$1/tls/server.crt" -noout -pubkey)" = "$(openssl pkey -in "$1/tls/server.key" -pubout)" ] ||
        fail "server.key does not match server.crt"
    openssl verify -CAfile "$1/tls/ca.crt" -purpose sslserver "$1/tls/server.crt" >/dev/null || fail "server.crt does not chain to ca.crt"
    openssl x509 -in "$1/tls/server.crt" -noout -ext keyUsage | grep -q 'Key Encipherment' && fail "an EC key has no key encipherment"
    [ "$(stat -c %a "$1/tls/server.key")" = 600 ] || fail "server.key is readable by others"
    return 0
}

sh "$script" "$dir/a"
is_p256_under_ca "$dir/a"
openssl x509 -in "$dir/a/tls/ca.crt" -noout -text | grep -q 'rsaEncryption' || fail "the authority is not RSA"

sums() { sha256sum "$dir/a/tls/ca.key" "$dir/a/tls/ca.crt" "$dir/a/tls/server.key" "$dir/a/tls/server.crt"; }
before=$(sums)
sh "$script" "$dir/a"
[ "$(sums)" = "$before" ] || fail "a second run changed the folder"

ca_before=$(sha256sum "$dir/a/tls/ca.key" "$dir/a/tls/ca.crt")
key_before=$(sha256sum <"$dir/a/tls/server.key")
sh "$script" --renew-server "$dir/a"
[ "$(sha256sum "$dir/a/tls/ca.key" "$dir/a/tls/ca.crt")" = "$ca_before" ] || fail "renewing changed the authority"
[ "$(sha256sum <"$dir/a/tls/server.key")" != "$key_before" ] || fail "renewing kept the old server key"
is_p256_under_ca "$dir/a"
[ -z "$(ls -A "$dir/a/tls" | grep -v -x -e ca.key -e ca.crt -e server.key -e server.crt)" ] || fail "renewing left files behind"

mkdir -p "$dir/b/tls"
cp "$dir/a/tls/ca.crt" "$dir/a/tls/server.crt" "$dir/a/tls/server.key" "$dir/b/tls/"
if sh "$script" --renew-server "$dir/b" 2>"$dir/err"; then fail "renewing without ca.key succeeded"; fi
grep -q 'no certificate authority' "$dir/err" || fail "the refusal does not say why"
cmp -s "$dir/a/tls/server.crt" "$dir/b/tls/server.crt" || fail "a refused renewal touched server.crt"

# Two arguments are only --renew-server and a folder.
status=0
sh "$script" "$dir/c" "$dir/b" 2>/dev/null || status=$?
[ "$status" = 2 ] || fail "two folders were not refused as a usage error"
[ ! -e "$dir/b/tls/ca.key" ] && [ ! -e "$dir/c" ] || fail "a usage error wrote certificates"
echo ok
