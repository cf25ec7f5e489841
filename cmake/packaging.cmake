# The Linux release: a Debian package made with CPack (cpack -G DEB), its
# Depends computed from the programs' libraries by dpkg-shlibdeps.
include(GNUInstallDirs)

configure_file(${CMAKE_SOURCE_DIR}/app/resources/io.github.tabrinth.Tabrinth.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/io.github.tabrinth.Tabrinth.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/io.github.tabrinth.Tabrinth.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Debian wants the licence as doc/<package>/copyright and a compressed,
# timestamp-free changelog beside it.
set(TABRINTH_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tabrinth)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE TABRINTH_LICENSE_TEXT)
string(REGEX REPLACE "\n\n" "\n .\n" TABRINTH_LICENSE_BODY "${TABRINTH_LICENSE_TEXT}")
string(REGEX REPLACE "\n([^ ])" "\n \\1" TABRINTH_LICENSE_BODY "${TABRINTH_LICENSE_BODY}")
file(WRITE ${CMAKE_BINARY_DIR}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: tabrinth\n\n"
     "Files: *\n"
     "Copyright: 2026 The Tabrinth developers\n"
     "License: MIT\n ${TABRINTH_LICENSE_BODY}")
find_program(TABRINTH_GZIP gzip)
if(TABRINTH_GZIP)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
                       COMMAND ${TABRINTH_GZIP} -9nc ${CMAKE_SOURCE_DIR}/CHANGELOG.md > ${CMAKE_BINARY_DIR}/changelog.gz
                       DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md VERBATIM)
    add_custom_target(tabrinth_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
    install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${TABRINTH_DOC_DIR})
endif()
install(FILES ${CMAKE_BINARY_DIR}/copyright DESTINATION ${TABRINTH_DOC_DIR})

set(CPACK_PACKAGE_NAME tabrinth)
set(CPACK_PACKAGE_VENDOR "The Tabrinth developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "character sheets of skills, kills and times from EverQuest logs")
set(CPACK_PACKAGE_DESCRIPTION
    "Tabrinth reads the log EverQuest writes for each character and keeps a\n"
    "plain-text character sheet of skills, level and zone, and optionally of\n"
    "fish, kills, deaths, faction and time per zone and level. It comes as a\n"
    "window (tabrinth) and a command-line program (tabrinth-cli).")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
# A placeholder address until the project has a public one.
set(CPACK_PACKAGE_CONTACT "The Tabrinth developers <tabrinth-developers@example.org>")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window needs a platform plugin, which no program links to.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
