#!/usr/bin/env bash
# Installs the Debian packages the WebAssembly build (make web, make web-test)
# and the page's browser tests need. Idempotent: asks apt for nothing when
# every package is already there.
#
#   scripts/setup-web.sh [--test-tools FOLDER | --screenshot-tools]
#
# With --test-tools, also the npm packages the page's tests use, into
# FOLDER/node_modules (axe-core, which checks the page's accessibility; the
# tests inject it, the site never holds it), unless that version is there.
# With --screenshot-tools, also what make web-screenshot needs for the
# picture of the app's window: an X server of its own and Pillow to take it.
set -euo pipefail
. "$(dirname "$0")/apt-install.sh"

test_tools=
screenshot_tools=()
case "${1:-}" in
  --test-tools) test_tools=${2:?--test-tools needs a folder} ;;
  --screenshot-tools) screenshot_tools=(xvfb python3-pil) ;;
esac
# The version the tests were written against.
axe_version=4.14.1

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
  "${screenshot_tools[@]}"
)
apt_install "${packages[@]}"

if [ -n "$test_tools" ]; then
  installed=$(node -p "require('$test_tools/node_modules/axe-core/package.json').version" 2>/dev/null || true)
  if [ "$installed" != "$axe_version" ]; then
    mkdir -p "$test_tools"
    npm install --prefix "$test_tools" --no-save --no-audit --no-fund --loglevel=error "axe-core@$axe_version"
  fi
fi
