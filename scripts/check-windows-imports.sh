#!/usr/bin/env bash
# Fails when an .exe of a Windows build imports a DLL that Windows does not
# have by itself (the MinGW runtime's libstdc++-6.dll, libgcc_s_seh-1.dll,
# libwinpthread-1.dll, or any other): the program would not start on a bare
# Windows. Run by ctest in the Windows build.
#   scripts/check-windows-imports.sh OBJDUMP BUILD_DIR [SKIP_DIR]
# SKIP_DIR: the build's Wine prefix, which holds Wine's own programs. CMake's
# own probes (CMakeFiles) are not ours either.
set -euo pipefail
objdump=$1
build=$2
skip=${3:-}

# Windows' own DLLs a console program of ours may import.
system_dlls='^(kernel32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+|advapi32|bcrypt|ntdll|user32|shell32|shlwapi|ole32|oleaut32|ws2_32)\.dll$'

checked=0
bad=0
while IFS= read -r -d '' exe; do
  checked=$((checked + 1))
  while read -r dll; do
    if ! grep -qiE "$system_dlls" <<<"$dll"; then
      echo "$exe imports $dll, which Windows does not have: link it statically (-static)" >&2
      bad=1
    fi
  done < <("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
done < <(find "$build" ${skip:+-path "$skip" -prune -o} -name CMakeFiles -prune -o \
              -name '*.exe' -type f -print0)

if [ "$checked" -eq 0 ]; then
  echo "no .exe found in $build: build it first (make windows)" >&2
  exit 1
fi
[ "$bad" -eq 0 ] && echo "$checked programs import only Windows' own DLLs"
exit "$bad"
