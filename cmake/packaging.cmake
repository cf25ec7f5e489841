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
# The programs link Qt Charts, which is under the GPL version 3 only: the
# programs as a whole are distributed under it, Tabrinth's own source staying
# MIT.
if(TABRINTH_WITH_CHARTS)
    set(TABRINTH_COPYRIGHT_HEADER
        "License: GPL-3\n"
        "Comment: The programs link Qt Charts, which is licensed under the GNU General Public\n"
        " License version 3 only, so the programs as a whole are distributed under the\n"
        " GPL version 3 (GPL-3.0). Tabrinth's own source files are under the MIT licence.\n")
    set(TABRINTH_COPYRIGHT_GPL
        "\nLicense: GPL-3\n"
        " This program is free software: you can redistribute it and/or modify it under\n"
        " the terms of the GNU General Public License version 3 as published by the Free\n"
        " Software Foundation.\n"
        " .\n"
        " On Debian systems, the complete text of the GNU General Public License version 3\n"
        " can be found in /usr/share/common-licenses/GPL-3.\n")
endif()
file(WRITE ${CMAKE_BINARY_DIR}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: tabrinth\n" ${TABRINTH_COPYRIGHT_HEADER} "\n"
     "Files: *\n"
     "Copyright: 2026 The Tabrinth developers\n"
     "License: MIT\n ${TABRINTH_LICENSE_BODY}" ${TABRINTH_COPYRIGHT_GPL})
# A package of the project's own (no Debian revision) has its changelog.gz
# in Debian's format: one entry pointing at the project's own changelog,
# which goes beside it as CHANGELOG.md.gz. The date is the build's
# (SOURCE_DATE_EPOCH when set, for a reproducible package).
string(TIMESTAMP TABRINTH_BUILD_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${CMAKE_BINARY_DIR}/debian-changelog
     "tabrinth (${PROJECT_VERSION}) stable; urgency=medium\n\n"
     "  * Release ${PROJECT_VERSION}; see /usr/share/doc/tabrinth/CHANGELOG.md.gz.\n\n"
     " -- The Tabrinth developers <tabrinth-developers@example.org>  ${TABRINTH_BUILD_DATE}\n")
find_program(TABRINTH_GZIP gzip)
if(TABRINTH_GZIP)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz ${CMAKE_BINARY_DIR}/CHANGELOG.md.gz
                       COMMAND ${TABRINTH_GZIP} -9nc ${CMAKE_BINARY_DIR}/debian-changelog > ${CMAKE_BINARY_DIR}/changelog.gz
                       COMMAND ${TABRINTH_GZIP} -9nc ${CMAKE_SOURCE_DIR}/CHANGELOG.md > ${CMAKE_BINARY_DIR}/CHANGELOG.md.gz
                       DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_BINARY_DIR}/debian-changelog VERBATIM)
    add_custom_target(tabrinth_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
    install(FILES ${CMAKE_BINARY_DIR}/changelog.gz ${CMAKE_BINARY_DIR}/CHANGELOG.md.gz DESTINATION ${TABRINTH_DOC_DIR})

    # Manual pages made from each program's own --help, so they never drift
    # from it.
    set(TABRINTH_MAN_tabrinth "character sheets from EverQuest logs (window)")
    set(TABRINTH_MAN_tabrinth-cli "character sheets from EverQuest logs (command line)")
    foreach(program tabrinth tabrinth-cli)
        add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${program}.1.gz
                           COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                                   ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DNAME=${program}
                                   "-DSUMMARY=${TABRINTH_MAN_${program}}" -DVERSION=${PROJECT_VERSION}
                                   -DOUTPUT=${CMAKE_BINARY_DIR}/${program}.1 -P ${CMAKE_SOURCE_DIR}/cmake/man-page.cmake
                           COMMAND ${TABRINTH_GZIP} -9nf ${CMAKE_BINARY_DIR}/${program}.1
                           DEPENDS ${program} ${CMAKE_SOURCE_DIR}/cmake/man-page.cmake VERBATIM)
        add_custom_target(tabrinth_man_${program} ALL DEPENDS ${CMAKE_BINARY_DIR}/${program}.1.gz)
        install(FILES ${CMAKE_BINARY_DIR}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endforeach()
endif()
install(FILES ${CMAKE_BINARY_DIR}/copyright DESTINATION ${TABRINTH_DOC_DIR})
# What tabrinth-cli follow --json writes, for the tools that read it: its
# --help names this folder.
install(FILES ${CMAKE_SOURCE_DIR}/docs/follow-events-v1.md ${CMAKE_SOURCE_DIR}/docs/follow-event-schema-v1.json
        DESTINATION ${TABRINTH_DOC_DIR})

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
