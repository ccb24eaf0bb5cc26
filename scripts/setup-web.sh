#!/usr/bin/env bash
# Installs the Debian packages the WebAssembly build (make web, make web-test)
# and the page's browser tests need. Idempotent: asks apt for nothing when
# every package is already there.
set -euo pipefail
. "$(dirname "$0")/apt-install.sh"

packages=(
  cmake ninja-build googletest
  # Emscripten 3.1.6 loads its JavaScript optimiser through acorn.
  emscripten node-acorn
  # Debian's sources of LittleCMS and expat (scripts/cross-deps.sh).
  dpkg-dev debian-archive-keyring
  # The Linux converter the page is tested and measured against.
  build-essential liblcms2-dev libexpat1-dev gzip
  # The page, driven by a headless browser.
  chromium chromium-driver python3-selenium
  # The print preview's PDF read back as text and as pictures.
  poppler-utils
)
apt_install "${packages[@]}"
