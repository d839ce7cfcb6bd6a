# The Debian package, built with CPack (cpack -G DEB in the build folder). The installed paths
# are worked out when the project is configured, so configure with -DCMAKE_INSTALL_PREFIX=/usr
# for a package (scripts/package-test.sh does).

# The package's documents: the copyright and a changelog in Debian's form.
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in
               ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
    COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" sh ${PROJECT_BINARY_DIR}/packaging/changelog
            ${PROJECT_BINARY_DIR}/packaging/changelog.gz
    DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog
    VERBATIM)
add_custom_target(korvane_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright
              ${PROJECT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/korvane)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VENDOR Vantrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Vantrel <korvane@vantrel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "resident junk-file cleaner for the desktop")
# The long description; CPack puts the summary in front and formats it for the control file.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Korvane keeps a list of file-name patterns such as *.tmp and *.bak, searches
the chosen drives for files that match and empties the temporary-files, cache
and cookies folders. Found files are deleted, sent to the Trash or moved into a
folder, all at once or by selection.

It lives in the notification area and can repeat its scan on a schedule, only
when free space runs low if asked, and clean by itself. The package also holds
korvane-cli for scripts and a systemd user timer that keeps the schedule on
machines without a desktop.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.vantrel.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# View File and the web links open through the desktop's own programs, found by xdg-utils.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
include(CPack)
