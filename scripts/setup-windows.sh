#!/usr/bin/env bash
# Installs the Debian packages the Windows cross build (make windows,
# make windows-test, make windows-zip) needs. Idempotent: asks apt for nothing
# when every package is already there.
set -euo pipefail
. "$(dirname "$0")/apt-install.sh"

packages=(
  cmake ninja-build googletest
  # The posix thread variant: std::thread and std::mutex need it.
  g++-mingw-w64-x86-64-posix
  # Runs the tests and the converter.
  wine64
  # Debian's sources of LittleCMS and expat (scripts/cross-deps.sh).
  dpkg-dev debian-archive-keyring
  zip
)
apt_install "${packages[@]}"
