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
measures the sensor from scripts without a display; varnik-monitor, which
watches the sensors of a line unattended for weeks, as a systemd service,
into daily REC files and an event log; and varnik-sim, a virtual sensor on a
pseudo-terminal for trying them without a sensor.")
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
# The maintainer scripts make the system user of varnik-monitor's service and
# keep systemd told; the example configuration is the administrator's to edit.
set(CPACK_DEBIAN_PACKAGE_DEPENDS adduser)
file(WRITE ${CMAKE_BINARY_DIR}/packaging/conffiles "/etc/varnik-monitor/example.conf\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/packaging/monitor/postinst
    ${CMAKE_SOURCE_DIR}/packaging/monitor/prerm ${CMAKE_SOURCE_DIR}/packaging/monitor/postrm
    ${CMAKE_BINARY_DIR}/packaging/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Directories as Debian has them, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
