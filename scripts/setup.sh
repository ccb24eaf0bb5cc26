#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the benchmarks and the
# package checks (scripts/check-package.sh) need; with the argument bench
# also the programs the benchmarks compare with.
# Idempotent: asks apt for nothing when every package is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-14-dev
  qt6-base-dev libgl-dev liblcms2-dev libexpat1-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth fonts-dejavu-core
  time python3 gawk locales
  bash-completion librsvg2-bin gzip
  dpkg-dev file lintian desktop-file-utils appstream groff man-db
)

# Speed yardsticks only (bench/compare_cxf.sh): ArgyllCMS cxf2ti3.
if [ "${1:-}" = bench ]; then
  packages+=(argyll)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
