# The server's Debian package, folioscope-server, made from the same build
# as the window's (cmake/packaging.cmake makes both): the server, its import
# and PDF helpers in a program folder of its own, the demo catalogue, the
# systemd unit (installed, not enabled) and its settings, the manual page.

include(GNUInstallDirs)
set(FOLIOSCOPE_SERVER_DIR ${CMAKE_INSTALL_LIBDIR}/folioscope-server)

install(TARGETS folioscope-server RUNTIME DESTINATION ${FOLIOSCOPE_SERVER_DIR} COMPONENT server)
install(FILES ${CMAKE_SOURCE_DIR}/demo/books.mdb DESTINATION ${FOLIOSCOPE_SERVER_DIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ COMPONENT server)
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/PDF DESTINATION ${FOLIOSCOPE_SERVER_DIR} COMPONENT server)
install(FILES ${CMAKE_SOURCE_DIR}/resources/server/folioscope-server.service
        DESTINATION lib/systemd/system COMPONENT server)
install(FILES ${CMAKE_SOURCE_DIR}/resources/server/folioscope-server.default
        DESTINATION /etc/default RENAME folioscope-server COMPONENT server)
install(FILES ${CMAKE_SOURCE_DIR}/resources/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/folioscope-server
        COMPONENT server)
install(FILES ${CMAKE_SOURCE_DIR}/docs/server.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/folioscope-server
        COMPONENT server)
file(RELATIVE_PATH server_link_target ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/folioscope-server/folioscope-server)
install(CODE "
  set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/folioscope-server\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK \"${server_link_target}\" \"\${link}\" SYMBOLIC)" COMPONENT server)

# Its helpers beside it, as beside the window's program.
install(TARGETS folioscope-mdbimport folioscope-pdfhelper RUNTIME DESTINATION ${FOLIOSCOPE_SERVER_DIR} COMPONENT server)

set(server_man ${CMAKE_BINARY_DIR}/packaging/compressed/server/folioscope-server.1)
add_custom_command(
  OUTPUT ${server_man}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/docs/folioscope-server.1 ${server_man}
  COMMAND gzip -9nf ${server_man}
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/folioscope-server.1
  VERBATIM)
add_custom_target(folioscope-server-man ALL DEPENDS ${server_man}.gz)
install(FILES ${server_man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT server)
add_test(NAME packaging.man.folioscope-server.1
         COMMAND sh -c "LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l \"$0\" >/dev/null"
                 ${CMAKE_SOURCE_DIR}/docs/folioscope-server.1)
set_tests_properties(packaging.man.folioscope-server.1 PROPERTIES FAIL_REGULAR_EXPRESSION ".")

# Two packages from one build: the window's (the components without a
# name) and the server's.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Unspecified server)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME folioscope)
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME folioscope-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION web)
set(CPACK_DEBIAN_SERVER_DESCRIPTION "intranet server for a catalogue of medical methodical documents
The catalogue that Folioscope (Фолиоскоп) shows, searched and read in any
browser of an intranet: the same search types, the list with its pages,
each document's description, reference and PDF, exports, and a JSON API.
Runs as a systemd service, installed disabled; it links no widget library.")
# Only what it links: none of the window's run-time parts.
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "")
set(CPACK_DEBIAN_SERVER_PACKAGE_RECOMMENDS "apache2-utils") # htpasswd, for a password file
# The settings in /etc are the administrator's: kept on upgrade and removal.
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/resources/server/conffiles)
# The window's change log (written by cmake/packaging.cmake) serves both packages.
install(FILES ${CMAKE_BINARY_DIR}/packaging/compressed/${CMAKE_INSTALL_DOCDIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/folioscope-server COMPONENT server)
