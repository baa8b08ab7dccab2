# The Debian package: `cpack -G DEB` in the build folder makes vaduzivevudo_<version>_amd64.deb.
install(TARGETS vaduzivevudo vaduzivevudo-cli vaduzivevudo-linger RUNTIME DESTINATION ${VZ_PROGRAM_DIR})
# The voting sheet's template is read from beside the programs.
install(FILES ${PROJECT_SOURCE_DIR}/letters/lista.frf DESTINATION ${VZ_PROGRAM_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/site/ DESTINATION ${VZ_SITE_INSTALL_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/package/vaduzivevudo.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/package/vaduzivevudo.svg
        DESTINATION share/icons/hicolor/scalable/apps)
foreach(program vaduzivevudo vaduzivevudo-cli)
  install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(CREATE_LINK ../${VZ_PROGRAM_DIR}/${program}
         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${program}\" SYMBOLIC)")
endforeach()

set(CPACK_PACKAGE_NAME vaduzivevudo)
set(CPACK_PACKAGE_VERSION ${VZ_VERSION})
set(CPACK_PACKAGE_VENDOR "Vaduzivevudo")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "books of a Hungarian housing cooperative (lakásszövetkezet)")
set(CPACK_PACKAGE_DESCRIPTION
    "Vaduzivevudo keeps the books of one housing cooperative in the single-entry journal-ledger \
form: flats and owners, vouchers, monthly charges, statements, arrears and dunning letters, the \
bank's group collection and the journal-ledger. It runs its own MariaDB server.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vaduzivevudo <vaduzivevudo@localhost>")
# The libraries the programs link come from dpkg-shlibdeps; these are what they start or load:
# the database server (its core: the program runs a private one, so no system-wide service is
# needed) and client, Qt's MySQL driver, the report fonts and the Hungarian texts of Qt's own
# dialogs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "mariadb-server-core, mariadb-client, libqt6sql6-mysql, fonts-liberation, qt6-translations-l10n")
include(CPack)
