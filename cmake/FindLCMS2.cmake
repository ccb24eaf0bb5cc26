# LittleCMS 2 ships no CMake package. Finds Debian's liblcms2-dev, or in a
# cross build the static library scripts/cross-deps.sh built into the prefix
# on CMAKE_FIND_ROOT_PATH. Gives LCMS2::LCMS2 and LCMS2_VERSION.
find_path(LCMS2_INCLUDE_DIR lcms2.h)
find_library(LCMS2_LIBRARY NAMES lcms2)

if(LCMS2_INCLUDE_DIR)
  # "#define LCMS_VERSION 2140" is 2.14.
  file(STRINGS "${LCMS2_INCLUDE_DIR}/lcms2.h" _lcms2_version REGEX "^#define[ \t]+LCMS_VERSION[ \t]+[0-9]+")
  if(_lcms2_version MATCHES "([0-9])([0-9][0-9])[0-9]$")
    math(EXPR _lcms2_minor "${CMAKE_MATCH_2}")
    set(LCMS2_VERSION "${CMAKE_MATCH_1}.${_lcms2_minor}")
  endif()
endif()

if(CMAKE_CROSSCOMPILING)
  set(_lcms2_help "build it with scripts/cross-deps.sh and pass its prefix as CMAKE_FIND_ROOT_PATH (make windows and make web do both)")
else()
  set(_lcms2_help "install Debian's liblcms2-dev (scripts/setup.sh does)")
endif()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(LCMS2
  REQUIRED_VARS LCMS2_LIBRARY LCMS2_INCLUDE_DIR
  VERSION_VAR LCMS2_VERSION
  REASON_FAILURE_MESSAGE "${_lcms2_help}")

if(LCMS2_FOUND AND NOT TARGET LCMS2::LCMS2)
  add_library(LCMS2::LCMS2 UNKNOWN IMPORTED)
  set_target_properties(LCMS2::LCMS2 PROPERTIES
    IMPORTED_LOCATION "${LCMS2_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${LCMS2_INCLUDE_DIR}"
    # The header's "register" is an error for clang in C++17 and later.
    INTERFACE_COMPILE_DEFINITIONS CMS_NO_REGISTER_KEYWORD=1)
endif()
mark_as_advanced(LCMS2_INCLUDE_DIR LCMS2_LIBRARY)
