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

# Writes a deb-src entry for each of the given suites that the machine's
# sources name, then fetches the newest lcms2 and expat these suites hold.
apt_fetch() {
  local list=$apt_dir/debian-src.sources release
  rm -rf "$apt_dir" "$src"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$src/download"
  for release in "$@"; do
    [ -n "${archive[$release]:-}" ] || continue
    # deb822 form, which the .sources name tells apt.
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n\n' \
      "${archive[$release]}" "$release" "$keyring" >>"$list"
  done
  # Lists and cache of its own: the machine's binary lists stay untouched.
  # Downloads run as the calling user, who owns these folders.
  local apt=(-o "Dir::Etc::sourcelist=$list" -o Dir::Etc::sourceparts=-
             -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
             -o "APT::Sandbox::User=$(id -un)")
  echo "cross-deps: fetching Debian's sources of lcms2 and expat ($*)"
  apt-get "${apt[@]}" -qq update &&
    (cd "$src/download" && apt-get "${apt[@]}" -qq source --download-only lcms2 expat)
}

fetch_sources() {
  [ -f "$src/SOURCES" ] && return 0
  # shellcheck disable=SC1091
  . /etc/os-release
  local suite=${VERSION_CODENAME:-}
  [ -n "$suite" ] || fail "/etc/os-release names no Debian release (VERSION_CODENAME)"
  keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  [ -f "$keyring" ] || fail "$keyring is missing: install debian-archive-keyring"
  # The archives the machine installs this release's packages from.
  declare -gA archive=()
  local release uri
  while read -r release uri; do
    archive[$release]=$uri
  done < <(apt-get indextargets --format '$(RELEASE) $(REPO_URI)' 'Identifier: Packages' | sort -u)
  [ -n "${archive[$suite]:-}" ] ||
    fail "apt has no Debian archive for $suite in its sources (/etc/apt/sources.list.d): run apt-get update"

  apt_dir=$deps/apt
  # The security suite's fixes first, as the Linux build gets them from its
  # binary packages. Some mirrors serve no sources for it: then the release's own.
  local why=$deps/fetch-updates.log
  if apt_fetch "$suite" "$suite-updates" "$suite-security" 2>"$why"; then
    rm -f "$why"
  else
    echo "cross-deps: warning: the sources of $suite-updates and $suite-security could not be fetched" \
         "($(grep -m1 '^E:' "$why" || echo "see $why")); building $suite's own, which may lack" \
         "security fixes that the Linux build's binary packages have" >&2
    apt_fetch "$suite" ||
      fail "apt-get could not fetch lcms2 and expat from $suite (network, or the archive's signature): see above"
  fi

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
  # Debian's patches test "#if XML_DTD == 1", while expat's CMake template
  # defines XML_DTD and XML_NS empty: a compile error. Define them as 1.
  sed -i -E 's/^#cmakedefine (XML_DTD|XML_NS)$/#cmakedefine \1 1/' "$src/expat/expat/expat_config.h.cmake"
  grep -q '^#cmakedefine XML_DTD 1$' "$src/expat/expat/expat_config.h.cmake" ||
    fail "expat's expat_config.h.cmake changed: XML_DTD could not be defined as 1"
  rm -rf "$apt_dir"
}

# What the prefix is built from; a prefix with another recipe is built anew.
recipe() {
  cat "$src/SOURCES"
  echo "googletest $(dpkg-query -W -f='${Version}' googletest 2>/dev/null)"
  echo "compiler $("${compiler[@]}" | head -n 1)"
  cat "$0" "$root/cmake/deps/lcms2/CMakeLists.txt" "${recipe_files[@]}" | sha256sum
}

fetch_sources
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
# Emscripten's programs here are single-threaded.
[ "$target" = wasm ] && gtest+=(-Dgtest_disable_pthreads=ON)
step googletest "${gtest[@]}"

recipe >"$prefix/RECIPE"
cp "$src/SOURCES" "$prefix/VERSIONS"
echo "googletest $(dpkg-query -W -f='${Version}' googletest)" >>"$prefix/VERSIONS"
rm -rf "$build"
echo "cross-deps: $prefix ready:"
sed 's/^/  /' "$prefix/VERSIONS"
