# The Windows zip of the converter (make windows-zip):
# pigmora-convert-<version>-windows-x64.zip with the .exe, a README in Windows
# text with the usage and exit statuses, and the licence texts of all that is
# linked into the .exe. packaging/windows-zip.cmake puts it together.
set(PIGMORA_WINDOWS_ZIP pigmora-convert-${PROJECT_VERSION}-windows-x64)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${CMAKE_BINARY_DIR}/packaging/copyright @ONLY)

# LittleCMS and expat: their texts lie in the prefix scripts/cross-deps.sh
# built them into. The MinGW-w64 runtime (its C runtime start-up code and
# winpthreads) and GCC's runtime libraries (libstdc++, libgcc, under the GCC
# Runtime Library Exception): as Debian ships them with the cross compiler.
set(_licenses "pigmora.txt=${CMAKE_BINARY_DIR}/packaging/copyright")
foreach(library lcms2 expat)
  set(_text "")
  foreach(root IN LISTS CMAKE_FIND_ROOT_PATH)
    if(NOT _text AND EXISTS ${root}/share/licenses/${library}/COPYING)
      set(_text ${root}/share/licenses/${library}/COPYING)
    endif()
  endforeach()
  if(NOT _text)
    message(FATAL_ERROR "No licence text of ${library} in ${CMAKE_FIND_ROOT_PATH}: "
                        "build the prefix with scripts/cross-deps.sh windows (make windows does)")
  endif()
  list(APPEND _licenses "${library}.txt=${_text}")
endforeach()
list(APPEND _licenses
  "mingw-w64-runtime.txt=/usr/share/doc/mingw-w64-common/copyright"
  "gcc-runtime-libraries.txt=/usr/share/doc/gcc-mingw-w64-base/copyright")
list(JOIN _licenses "|" _licenses)
find_program(PIGMORA_ZIP zip)
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "|" _emulator)

add_custom_target(windows-zip
  COMMAND ${CMAKE_COMMAND}
          "-DEMULATOR=${_emulator}"
          -DCONVERTER=$<TARGET_FILE:pigmora-convert>
          -DREADME=${CMAKE_CURRENT_LIST_DIR}/windows-readme.txt.in
          "-DLICENSES=${_licenses}"
          -DSTAGE=${CMAKE_BINARY_DIR}/windows-zip
          -DNAME=${PIGMORA_WINDOWS_ZIP}
          -DMTIME=${PIGMORA_RELEASE_DATE}
          -DPROJECT_VERSION=${PROJECT_VERSION}
          -DZIP=${PIGMORA_ZIP}
          -P ${CMAKE_CURRENT_LIST_DIR}/windows-zip.cmake
  DEPENDS pigmora-convert
  BYPRODUCTS ${CMAKE_BINARY_DIR}/${PIGMORA_WINDOWS_ZIP}.zip
  COMMENT "Making ${PIGMORA_WINDOWS_ZIP}.zip"
  VERBATIM)
