#!/usr/bin/env bash
# Installs the Debian packages a make target needs, and nothing more:
#   scripts/setup.sh build      what builds both programs (make build, make run)
#   scripts/setup.sh test       the build and its tests (make test, make asan-test)
#   scripts/setup.sh fuzz       the libFuzzer harnesses with clang (make fuzz)
#   scripts/setup.sh bench      the benchmarks and their yardsticks (make bench)
#   scripts/setup.sh package    the Debian package and its checks (make package, make check-package)
#   scripts/setup.sh screenshot the window under Xvfb (make screenshot)
# (The cross targets have their own: scripts/setup-windows.sh, scripts/setup-web.sh.)
# Several targets may be named at once; with none, "test". A new target is a
# new list below. Idempotent: asks apt for nothing when every package is there.
set -euo pipefail

build=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev liblcms2-dev libexpat1-dev
  gzip librsvg2-bin
)
declare -A lists=(
  [build]="${build[*]}"
  [test]="${build[*]} libgtest-dev libgmock-dev googletest fonts-dejavu-core locales bash-completion"
  # The fuzz build is the core alone, with clang's libFuzzer and sanitizers.
  [fuzz]="cmake ninja-build pkg-config liblcms2-dev libexpat1-dev clang libclang-rt-14-dev"
  # The yardsticks of bench/compare*.sh: gawk, dd and cp, expat's xmlwf, Python's
  # ElementTree, ArgyllCMS's cxf2ti3 and spec2cie; GNU time for the peak memory.
  [bench]="${build[*]} libbenchmark-dev time python3 gawk coreutils expat argyll"
  [package]="${build[*]} dpkg-dev file lintian desktop-file-utils appstream groff man-db"
  # The window under Xvfb; a window manager frames and places it as a desktop
  # does, and xdotool asks it where the window went (scripts/window-shots.sh).
  [screenshot]="${build[*]} xvfb xauth fonts-dejavu-core openbox xdotool"
)

targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(test)
wanted=()
for target in "${targets[@]}"; do
  if [ -z "${lists[$target]+set}" ]; then
    echo "setup.sh: no package list for '$target'; known: ${!lists[*]}" >&2
    exit 2
  fi
  read -r -a packages <<< "${lists[$target]}"
  wanted+=("${packages[@]}")
done

. "$(dirname "$0")/apt-install.sh"
# One package named twice is installed once.
mapfile -t wanted < <(printf '%s\n' "${wanted[@]}" | sort -u)
if ! apt_install "${wanted[@]}"; then
  echo "setup.sh: could not install what ${targets[*]} needs; install it with apt-get and run make again" >&2
  exit 1
fi
