# The Debian package: `cpack -G DEB` in the build directory makes quillmate_VERSION_ARCH.deb
# of everything the install rules place (the programs, windowsh.qmd, the desktop entry, the
# icon, the autostart entry, the man pages), with the copyright and changelog Debian asks for
# and the libraries' packages as dependencies. Included last by the top CMakeLists.
include(GNUInstallDirs)

set(qm_doc ${CMAKE_INSTALL_DATADIR}/doc/quillmate)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${qm_doc})
# A native package (no Debian revision): its one changelog is changelog.gz.
set(qm_changelog ${PROJECT_BINARY_DIR}/packaging/changelog)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${qm_changelog} @ONLY)
add_custom_command(OUTPUT ${qm_changelog}.gz
                   COMMAND gzip -9 -n -k -f ${qm_changelog}
                   DEPENDS ${qm_changelog} VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${qm_changelog}.gz)
install(FILES ${qm_changelog}.gz DESTINATION ${qm_doc})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmate)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quillmate developers")
set(CPACK_PACKAGE_CONTACT "The Quillmate developers <quillmate@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "word completion in every application of an X11 desktop")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quillmate follows the word you type in any application, shows a small popup of
lettered completions from its word list and types the rest of the chosen word
for you. It learns long words as you type them. qmdict builds and changes its
dictionary files from the command line.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The input method (/usr/libexec/quillmate-ibus) runs under an IBus daemon.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ibus)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Directories the system owns keep their usual modes.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
