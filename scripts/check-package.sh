#!/usr/bin/env bash
# Builds the Debian package and checks it with Debian's own tools: its file
# list, lintian, the desktop entry, the AppStream metadata, the manual pages;
# then installs it on this machine, runs the installed converter, and removes
# it again. Needs root or sudo (apt-get). Usage: scripts/check-package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build-package}

fail() {
  echo "check-package: $*" >&2
  exit 1
}
step() { echo "== $*"; }

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

step "make package"
make package PACKAGE_DIR="$build"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt; delete $build and run again"
deb="$build/pigmora_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "make package did not write $deb"

work=$(mktemp -d)
installed_here=0
cleanup() {
  # A failed check leaves the machine as it found it.
  if [ "$installed_here" -eq 1 ] && dpkg-query -W pigmora >/dev/null 2>&1; then
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq pigmora >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

step "files in $deb"
expected_files=(
  usr/bin/Pigmora
  usr/bin/pigmora-convert
  usr/share/applications/pigmora.desktop
  usr/share/icons/hicolor/scalable/apps/pigmora.svg
  usr/share/icons/hicolor/48x48/apps/pigmora.png
  usr/share/icons/hicolor/128x128/apps/pigmora.png
  usr/share/icons/hicolor/256x256/apps/pigmora.png
  usr/share/metainfo/org.pigmora.Pigmora.metainfo.xml
  usr/share/man/man1/pigmora-convert.1.gz
  usr/share/man/man1/Pigmora.1.gz
  usr/share/bash-completion/completions/pigmora-convert
  usr/share/doc/pigmora/copyright
  usr/share/doc/pigmora/changelog.gz
  usr/share/doc/pigmora/user-guide.html
  usr/share/doc-base/pigmora.pigmora-user-guide
)
dpkg-deb -c "$deb" | awk '{ print $NF }' | sed 's|^\./||' >"$work/contents"
for f in "${expected_files[@]}"; do
  grep -qxF "$f" "$work/contents" || fail "$deb lacks $f"
done
echo "   all ${#expected_files[@]} expected files present"

step "lintian"
# Errors fail; warnings and notes (I:) are shown for the record.
status=0
report=$(lintian --fail-on error --display-info "$deb" 2>&1) || status=$?
grep -v '^running with root privileges' <<<"$report" | sed 's/^/   /' || true
[ "$status" -eq 0 ] || fail "lintian reports errors (above)"
echo "   no errors"

dpkg-deb -x "$deb" "$work/tree"

step "desktop-file-validate"
desktop-file-validate "$work/tree/usr/share/applications/pigmora.desktop"

step "appstreamcli validate --no-net"
appstreamcli validate --no-net "$work/tree/usr/share/metainfo/org.pigmora.Pigmora.metainfo.xml"

step "manual pages"
for page in "$work"/tree/usr/share/man/man1/*.1.gz; do
  name=$(basename "$page")
  warnings=$( { LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" >/dev/null; } 2>&1)
  [ -z "$warnings" ] || fail "man --warnings on $name: $warnings"
  warnings=$(zcat "$page" | groff -ww -z -man 2>&1)
  [ -z "$warnings" ] || fail "groff -ww on $name: $warnings"
  grep -q "^\.TH .* \"Pigmora $version\"" <(zcat "$page") || fail "$name does not name version $version"
  echo "   $name renders without a warning"
done

step "install"
if dpkg-query -W -f='${Status}' pigmora 2>/dev/null | grep -q "install ok installed"; then
  echo "   removing the pigmora package installed before"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq pigmora >/dev/null
fi
installed_here=1
log=$($sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  "$root/$deb" 2>&1) || fail "apt-get install ./$deb failed: $log"
installed=$(dpkg-query -L pigmora | while read -r f; do [ -d "$f" ] || echo "$f"; done)

answer=$(/usr/bin/pigmora-convert --version)
[ "$answer" = "pigmora-convert $version" ] || fail "installed pigmora-convert --version says '$answer'"
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/Pigmora --version)
[ "$answer" = "Pigmora $version" ] || fail "installed Pigmora --version says '$answer'"

(cd "$work" && /usr/bin/pigmora-convert --quiet "$root/examples/sample-table.txt")
cmp "$root/examples/sample-table.csv" "$work/PANTONE_Color_Database.csv" ||
  fail "the installed pigmora-convert wrote other bytes for examples/sample-table.txt than examples/sample-table.csv holds"
echo "   installed pigmora-convert $version converts examples/sample-table.txt"

for page in pigmora-convert Pigmora; do
  [ "$(man -w "$page")" = "/usr/share/man/man1/$page.1.gz" ] || fail "man does not find the installed $page(1)"
done
echo "   man finds pigmora-convert(1) and Pigmora(1)"

# bash-completion finds the completion where it looks for it on demand.
bash -c 'source /usr/share/bash-completion/bash_completion && _completion_loader pigmora-convert
         complete -p pigmora-convert' | grep -q _pigmora_convert ||
  fail "bash-completion does not load the installed completion for pigmora-convert"
echo "   bash-completion loads the completion"

step "remove"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq pigmora >/dev/null
# Only a package that kept configuration files is still known to apt.
if dpkg-query -W pigmora >/dev/null 2>&1; then
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq pigmora >/dev/null
fi
if dpkg-query -W -f='${Status}' pigmora 2>/dev/null | grep -q "installed"; then
  fail "pigmora is still installed after apt-get remove and purge"
fi
left=0
while read -r f; do
  [ -n "$f" ] && [ -e "$f" ] && { echo "   left behind: $f"; left=1; }
done <<<"$installed"
[ "$left" -eq 0 ] || fail "removing pigmora left files behind"
echo "   removed; none of its $(wc -l <<<"$installed") files is left"
echo "check-package: $deb passes"
