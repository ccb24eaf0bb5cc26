#!/usr/bin/env bash
# Compile-checks the core's and the converter's sources for Windows with the
# mingw-w64 cross compiler (make windows-syntax installs it): the Windows
# file, error and terminal code is chosen at compile time and is built
# nowhere else on this machine. LittleCMS and expat headers are the
# machine's own; only the syntax and the Windows API use are checked.
set -euo pipefail
cd "$(dirname "$0")/.."
compiler=${MINGW_CXX:-x86_64-w64-mingw32-g++-posix}
generated=$(mktemp -d)
trap 'rm -rf "$generated"' EXIT
mkdir -p "$generated/pigmora"
sed -e 's/@PIGMORA_SUPPORT_EMAIL@/support@example.org/' -e 's/@PIGMORA_USER_GUIDE_URL@//' \
    -e 's/@PROJECT_VERSION@/0/' -e 's/@PIGMORA_MAX_INPUT_BYTES@/1073741824/' \
    core/settings.h.in > "$generated/pigmora/settings.h"
# The machine's expat and LittleCMS headers stand in for the cross build's.
mkdir -p "$generated/include"
ln -s /usr/include/expat.h /usr/include/expat_external.h /usr/include/lcms2.h "$generated/include/"
status=0
for source in core/*.cpp core/*/*.cpp cli/*.cpp colour/*.cpp; do
    case $source in *_posix.cpp) continue ;; esac
    if ! "$compiler" -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -I. -I"$generated" \
           -isystem "$generated/include" -DCMS_NO_REGISTER_KEYWORD=1 "$source"; then
        status=1
    fi
done
[ $status -eq 0 ] && echo "windows-syntax: every source compiles for Windows"
exit $status
