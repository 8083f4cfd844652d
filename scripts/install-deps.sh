#!/bin/sh
# Installs the Debian packages the client, the reference server and the tests need.
# Does nothing when they are all present already.
set -eu

packages="cmake ninja-build g++ pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-httpserver-dev qt6-websockets-dev
  qt6-multimedia-dev qtkeychain-qt6-dev libqt6sql6-sqlite libqt6sql6-psql postgresql
  googletest libgtest-dev libgmock-dev
  fonts-dejavu-core openssl ca-certificates
  dbus dbus-x11 gnome-keyring
  pulseaudio pulseaudio-utils
  espeak-ng sox
  clang-14 libclang-rt-14-dev clang-format
  xvfb xauth util-linux
  dpkg-dev binutils adduser systemd curl
  prometheus-cpp-dev prometheus"

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
echo "installing:$missing"
$sudo apt-get update -qq
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
