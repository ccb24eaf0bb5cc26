#!/usr/bin/env bash
# Builds the libraries the cross targets link, as static libraries for that
# target, into DEPS_DIR/TARGET/{include,lib}: LittleCMS 2 and expat from
# Debian's source packages (Debian's patches applied), GoogleTest from
# Debian's googletest. The builds of the cross targets find them there through
# CMAKE_FIND_ROOT_PATH.
#
#   scripts/cross-deps.sh wasm|windows [DEPS_DIR]     (default: build-deps)
#
# The sources are fetched once for both targets, by apt from the machine's
# Debian archive (signed by the archive keyring), into DEPS_DIR/src. apt works
# on lists and caches of its own in DEPS_DIR/apt, so the machine's package
# lists stay as they are, even for an install running meanwhile.
# A prefix built by this same recipe is left alone: the second run does
# nothing. Needs the packages of scripts/setup-web.sh or
# scripts/setup-windows.sh.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:-}
deps=$(realpath -m "${2:-$root/build-deps}")

fail() {
  echo "cross-deps: $*" >&2
  exit 1
}

case $target in
  wasm)
    command -v emcmake >/dev/null ||
      fail "emcmake not found: install Emscripten with scripts/setup-web.sh (Debian package emscripten)"
    configure=(emcmake cmake)
    compiler=(em++ --version)
    recipe_files=()
    ;;
  windows)
    command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
      fail "x86_64-w64-mingw32-g++-posix not found: install MinGW-w64 with scripts/setup-windows.sh (Debian package g++-mingw-w64-x86-64-posix)"
    configure=(cmake "-DCMAKE_TOOLCHAIN_FILE=$root/cmake/mingw-w64.cmake")
    compiler=(x86_64-w64-mingw32-g++-posix --version)
    recipe_files=("$root/cmake/mingw-w64.cmake")
    ;;
  *)
    echo "usage: scripts/cross-deps.sh wasm|windows [DEPS_DIR]" >&2
    exit 2
    ;;
esac
for tool in cmake ninja dpkg-source apt-get; do
  command -v "$tool" >/dev/null ||
    fail "$tool not found: run scripts/setup-web.sh or scripts/setup-windows.sh"
done
gtest_source=/usr/src/googletest
[ -f "$gtest_source/CMakeLists.txt" ] ||
  fail "GoogleTest's source is missing from $gtest_source: install the Debian package googletest"

src=$deps/src
prefix=$deps/$target
mkdir -p "$deps"
# Both targets may be built at once (make -j): one fetch, one build at a time.
exec 9>"$deps/.lock"
flock 9

# expat for the cross builds: bookworm's own 2.5.0 lacks the fixes that its
# security updates (binary packages only, for the Linux build) carry, among
# them allocation limits, deep recursion and 32-bit integer overflows (the
# WebAssembly build is 32-bit). This is Debian's security upload of 2.8.3 for
# trixie, which carries all of them. The suites that may list it, on the
# machine's Debian archives: the security suite, trixie once a point release
# takes it in, and (on the mirrors this was measured on) forky and sid.
expat_version=2.8.3-1~deb13u1
expat_suites=(trixie trixie-security forky sid)

# apt_fetch SUITE... -- PACKAGE...: writes a deb-src entry for each suite (on
# the machine's archive for it), then downloads the packages' sources into
# $src/download. Nothing stays behind when it fails.
apt_fetch() {
  local list=$apt_dir/debian-src.sources suite uri
  rm -rf "$apt_dir" "$src/fetching"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$src/fetching"
  while [ "$1" != -- ]; do
    suite=$1
    shift
    uri=$(archive_of "$suite") || continue
    # deb822 form, which the .sources name tells apt.
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n\n' \
      "$uri" "$suite" "$keyring" >>"$list"
  done
  shift
  [ -f "$list" ] || return 1
  # Lists and cache of its own: the machine's binary lists stay untouched.
  # Downloads run as the calling user, who owns these folders.
  local apt=(-o "Dir::Etc::sourcelist=$list" -o Dir::Etc::sourceparts=-
             -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
             -o "APT::Sandbox::User=$(id -un)")
  echo "cross-deps: fetching Debian's sources of $* ($(sed -n 's/^Suites: //p' "$list" | paste -sd' '))"
  if apt-get "${apt[@]}" -qq update &&
     (cd "$src/fetching" && apt-get "${apt[@]}" -qq source --download-only "$@"); then
    mv "$src/fetching"/* "$src/download/"
    rmdir "$src/fetching"
    return 0
  fi
  rm -rf "$src/fetching"
  return 1
}

# The archive a suite comes from: the one the machine names for it, else the
# one of its release's own (or security) suite; the security suites have an
# archive of their own.
archive_of() {
  local suite=$1
  if [ -n "${archive[$suite]:-}" ]; then
    echo "${archive[$suite]}"
  elif [[ $suite == *-security ]] && [ -n "${archive[$release-security]:-}" ]; then
    echo "${archive[$release-security]}"
  elif [[ $suite != *-security ]]; then
    echo "${archive[$release]}"
  else
    return 1
  fi
}

# A fetch that fell back to older sources says so, here and on every later run.
fell_back() {
  echo "cross-deps: warning: $*" | tee -a "$src/WARNINGS" >&2
}

# The sources this script asks for; others already there are fetched anew.
wanted_sources() {
  echo "lcms2 from $release; expat $expat_version"
}

sources_fetched() {
  [ -f "$src/SOURCES" ] && [ "$(cat "$src/WANTED" 2>/dev/null)" = "$(wanted_sources)" ]
}

# The last error apt printed into the log, for a warning.
apt_error() {
  local error
  error=$(grep '^E:' "$1" | tail -n 1)
  echo "${error:-see $1}"
}

fetch_sources() {
  keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  [ -f "$keyring" ] || fail "$keyring is missing: install debian-archive-keyring"
  [ -n "${archive[$release]:-}" ] ||
    fail "apt has no Debian archive for $release in its sources (/etc/apt/sources.list.d): run apt-get update"

  apt_dir=$deps/apt
  rm -rf "$src"
  mkdir -p "$src/download"
  local why=$deps/fetch.log
  : >"$why"
  # LittleCMS: the security suite's fixes first, as the Linux build gets them
  # from its binary packages. Some mirrors serve no sources for it: then the
  # release's own.
  if ! apt_fetch "$release" "$release-updates" "$release-security" -- lcms2 2>>"$why"; then
    fell_back "the sources of lcms2 in $release-updates and $release-security could not be fetched" \
              "($(apt_error "$why")); building $release's own, which may lack" \
              "security fixes that the Linux build's binary packages have"
    apt_fetch "$release" -- lcms2 2>>"$why" ||
      fail "apt-get could not fetch lcms2 from $release (network, or the archive's signature): see $why"
  fi
  if ! apt_fetch "${expat_suites[@]}" -- "expat=$expat_version" 2>>"$why"; then
    fell_back "expat $expat_version could not be fetched from ${expat_suites[*]}" \
              "($(apt_error "$why")); building the newest expat of $release" \
              "instead, which lacks fixes for allocation limits, deep recursion and integer overflows"
    apt_fetch "$release" "$release-updates" "$release-security" -- expat 2>>"$why" ||
      apt_fetch "$release" -- expat 2>>"$why" ||
      fail "apt-get could not fetch expat from $release (network, or the archive's signature): see $why"
  fi
  rm -f "$why"

  local dsc name
  for dsc in "$src"/download/*.dsc; do
    name=$(basename "$dsc" .dsc)
    # apt checked every file against the archive's signed lists; the upload's
    # own signature needs keys the machine does not have, so gpgv's word on it
    # is noise here.
    dpkg-source -x "$dsc" "$src/${name%%_*}" >"$src/${name%%_*}.log" 2>&1 ||
      { cat "$src/${name%%_*}.log" >&2; fail "dpkg-source -x $dsc failed"; }
    printf '%s %s\n' "${name%%_*}" "${name#*_}" >>"$src/SOURCES"
  done
  [ -f "$src/lcms2/include/lcms2.h" ] && [ -f "$src/expat/expat/lib/expat.h" ] ||
    fail "the unpacked sources are not laid out as expected (see $src)"
  # bookworm's patches of 2.5.0 test "#if XML_DTD == 1", while expat's CMake
  # template defines XML_DTD and XML_NS empty: a compile error. Define them
  # as 1, which later expat takes as well.
  sed -i -E 's/^#cmakedefine (XML_DTD|XML_NS)$/#cmakedefine \1 1/' "$src/expat/expat/expat_config.h.cmake"
  grep -q '^#cmakedefine XML_DTD 1$' "$src/expat/expat/expat_config.h.cmake" ||
    fail "expat's expat_config.h.cmake changed: XML_DTD could not be defined as 1"
  wanted_sources >"$src/WANTED"
  rm -rf "$apt_dir"
}

# What the prefix is built from; a prefix with another recipe is built anew.
recipe() {
  cat "$src/SOURCES"
  echo "googletest $(dpkg-query -W -f='${Version}' googletest 2>/dev/null)"
  echo "compiler $("${compiler[@]}" | head -n 1)"
  cat "$0" "$root/cmake/deps/lcms2/CMakeLists.txt" "${recipe_files[@]}" | sha256sum
}

# shellcheck disable=SC1091
. /etc/os-release
release=${VERSION_CODENAME:-}
[ -n "$release" ] || fail "/etc/os-release names no Debian release (VERSION_CODENAME)"
# The archives the machine installs its packages from, by suite.
declare -A archive=()
while read -r suite uri; do
  archive[$suite]=$uri
done < <(apt-get indextargets --format '$(RELEASE) $(REPO_URI)' 'Identifier: Packages' | sort -u)

if sources_fetched; then
  # Still true of the sources in use: said again on every run.
  if [ -f "$src/WARNINGS" ]; then
    cat "$src/WARNINGS" >&2
  fi
else
  fetch_sources
fi
if [ -f "$prefix/RECIPE" ] && [ "$(recipe)" = "$(cat "$prefix/RECIPE")" ]; then
  echo "cross-deps: $prefix is up to date ($(paste -sd, "$prefix/VERSIONS"))"
  exit 0
fi

echo "cross-deps: building lcms2, expat and googletest for $target into $prefix"
build=$deps/build/$target
rm -rf "$prefix" "$build"
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_INSTALL_PREFIX=$prefix"
        -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_POSITION_INDEPENDENT_CODE=OFF)
step() {
  local name=$1
  shift
  if ! "${configure[@]}" "$@" "${common[@]}" -B "$build/$name" >"$build.$name.log" 2>&1 ||
     ! cmake --build "$build/$name" --parallel "${JOBS:-2}" >>"$build.$name.log" 2>&1 ||
     ! cmake --install "$build/$name" >>"$build.$name.log" 2>&1; then
    tail -n 40 "$build.$name.log" >&2
    fail "building $name for $target failed (whole log: $build.$name.log)"
  fi
}
mkdir -p "$build"

step lcms2 -S "$root/cmake/deps/lcms2" "-DLCMS2_SOURCE_DIR=$src/lcms2"

step expat -S "$src/expat/expat" -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF \
  -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF \
  -DEXPAT_BUILD_FUZZERS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF -DEXPAT_DTD=ON -DEXPAT_NS=ON
grep -q '^#define XML_DTD 1$' "$build/expat/expat_config.h" ||
  fail "expat was configured without XML_DTD defined as 1 (see $build/expat/expat_config.h)"
# What a program that links expat in must ship beside itself.
install -D -m 644 "$src/expat/COPYING" "$prefix/share/licenses/expat/COPYING"

gtest=(-S "$gtest_source" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON)
# Emscripten's programs here are single-threaded, and throw with
# WebAssembly's own exceptions (cmake/cross.cmake): every part linked in must.
[ "$target" = wasm ] && gtest+=(-Dgtest_disable_pthreads=ON -DCMAKE_CXX_FLAGS=-fwasm-exceptions)
step googletest "${gtest[@]}"

recipe >"$prefix/RECIPE"
cp "$src/SOURCES" "$prefix/VERSIONS"
echo "googletest $(dpkg-query -W -f='${Version}' googletest)" >>"$prefix/VERSIONS"
rm -rf "$build"
echo "cross-deps: $prefix ready:"
sed 's/^/  /' "$prefix/VERSIONS"
