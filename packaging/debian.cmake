# `make package`: a Debian package of everything `cmake --install` puts in place.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pigmora)
set(CPACK_PACKAGE_VENDOR "The Pigmora authors")
set(CPACK_PACKAGE_CONTACT "${PIGMORA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "convert PANTONE colour tables into Wasatch spot-colour files")
set(CPACK_PACKAGE_DESCRIPTION
    "Pigmora turns a PANTONE colour table, a tab-separated text table or a CxF3
colour document, into a spot-colour database file for the Wasatch RIP: CSV
lines, or the special-colours form for Wasatch 7.1 and below, optionally
appended to an existing file.

The package holds the desktop program Pigmora and pigmora-convert, which
does the same conversion from a terminal or a script.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PIGMORA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PIGMORA_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Help button hands the guide's address to the desktop through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
