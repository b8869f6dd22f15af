# The Debian package: `cpack -G DEB` in the build folder makes korvalen_<version>_<arch>.deb from
# the install rules (the program, its desktop entry, icon and metadata).

set(KORVALEN_MAINTAINER "Korvalen maintainers <maintainers@korvalen.invalid>"
    CACHE STRING "Name and address written into the package's Maintainer field")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvalen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Korvalen maintainers")
set(CPACK_PACKAGE_CONTACT "${KORVALEN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "table of a football tournament")
set(CPACK_PACKAGE_DESCRIPTION
    "Korvalen keeps the table of a football tournament: the teams, the result of each game, a cross\n"
    "table with every team's goals and points, and the final standings. The tournament is kept in a\n"
    "plain text file in the Windows-1251 code page.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KORVALEN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KORVALEN_HOMEPAGE}")
# The libraries the program links (Qt, the C++ run-time) become the package's dependencies. Qt's
# platform plug-ins are loaded, not linked: the windows need xcb and the command-line export
# offscreen, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Qt's own texts in Russian; without them the program runs with Qt's English texts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)

# The package holds the program alone: cpack builds only what is installed, not every test and
# benchmark (the install step no longer builds the whole tree first).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(GNUInstallDirs)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/korvalen)

include(CPack)
