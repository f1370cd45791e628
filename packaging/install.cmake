# What `cmake --install` and the Debian package put where: the four programs,
# the panel files and the logo, the desktop entry, metainfo and icons, the
# manual pages, the bash completion of varnik-ctl, and under
# share/doc/varnik-scope the README, the example udev rule, the copyright and
# the package's change log; and varnik-monitor's service with its example
# configuration.
install(TARGETS varnik-scope varnik-ctl varnik-monitor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${panel_data} DESTINATION ${CMAKE_INSTALL_DATADIR}/varnik-scope)
install(FILES data/${VARNIK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/${VARNIK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/icons/${VARNIK_APP_ID}.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
    install(FILES data/icons/${VARNIK_APP_ID}-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME ${VARNIK_APP_ID}.png)
endforeach()
install(FILES data/completion/varnik-ctl
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# Manual pages and the change log are installed compressed, as Debian wants
# them: gzip -9n, without name or time stamp, so that a build repeats exactly.
find_program(GZIP gzip REQUIRED)
set(compressed)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/doc ${CMAKE_BINARY_DIR}/man)
function(add_compressed source output)
    add_custom_command(OUTPUT ${output} COMMAND ${GZIP} -9nc ${source} > ${output}
        DEPENDS ${source} VERBATIM)
    set(compressed ${compressed} ${output} PARENT_SCOPE)
endfunction()
configure_file(packaging/changelog.in ${CMAKE_BINARY_DIR}/doc/changelog.Debian @ONLY)
configure_file(packaging/copyright.in ${CMAKE_BINARY_DIR}/doc/copyright @ONLY)
add_compressed(${CMAKE_BINARY_DIR}/doc/changelog.Debian ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz)
foreach(program varnik-scope varnik-ctl varnik-sim varnik-monitor)
    add_compressed(${CMAKE_SOURCE_DIR}/docs/man/${program}.1 ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
    install(FILES ${CMAKE_BINARY_DIR}/man/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${compressed})

install(FILES data/udev/99-varnik-sensor.rules ${CMAKE_BINARY_DIR}/doc/copyright
    ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README for installed use, made from README.md when installing, for the
# prefix installed to (the package's is /usr).
find_program(AWK awk REQUIRED)
install(CODE "
    set(docdir \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}\")
    set(readme \"\$ENV{DESTDIR}\${docdir}/README.md\")
    execute_process(COMMAND ${AWK} -v docdir=\${docdir}
        -f ${CMAKE_SOURCE_DIR}/packaging/installed_readme.awk ${CMAKE_SOURCE_DIR}/README.md
        OUTPUT_FILE \${readme} COMMAND_ERROR_IS_FATAL ANY)
    file(CHMOD \${readme} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \${readme})")
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
    RENAME varnik-scope)

# varnik-monitor's service and the example configuration of an instance.
# Installed under /usr (the package), they go where Debian keeps them,
# /lib/systemd/system and /etc/varnik-monitor; under any other prefix,
# beneath it.
install(CODE "
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
        set(root \"\")
    else()
        set(root \"\${CMAKE_INSTALL_PREFIX}\")
    endif()
    file(INSTALL ${CMAKE_SOURCE_DIR}/packaging/monitor/varnik-monitor@.service
        DESTINATION \"\${root}/lib/systemd/system\" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    file(INSTALL ${CMAKE_SOURCE_DIR}/packaging/monitor/example.conf
        DESTINATION \"\${root}/etc/varnik-monitor\" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)")
