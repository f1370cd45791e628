# The Debian package varnik-scope_<version>-<release>_<arch>.deb, made by
# `cpack` (scripts/package.sh) from what packaging/install.cmake installs
# under /usr. Its dependencies come from the shared libraries the programs
# link (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnik-scope)
set(CPACK_PACKAGE_VENDOR VARNIK)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "\
VARNIK-Scope is the operating program of the VARNIK RGB colour sensor on an
RS-232 port. It reads the sensor's identification, moves its parameter set
between the sensor's RAM or EEPROM, a parameter file and the panel, shows the
live measurements in the X/Y colour plane and a strip chart, records them,
shows drift over hours, and edits the colour teach table: teach-in,
tolerance circles, zoom and automatic adjustment.

The package also holds varnik-ctl, which reads, writes, verifies and
measures the sensor from scripts without a display, and varnik-sim, a
virtual sensor on a pseudo-terminal for trying both without a sensor.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VARNIK_DEB_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VARNIK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The completion of varnik-ctl is loaded by bash-completion.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bash-completion)
# Directories as Debian has them, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
