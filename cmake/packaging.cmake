# The Debian package (`cpack -G DEB` in the build folder) and what a desktop
# and a system administrator expect beside the program: the AppStream
# metadata, the icon in the fixed hicolor sizes, and the manual pages. The
# program folder itself is installed by each program's CMakeLists.txt.

include(GNUInstallDirs)

set(packaging_dir ${CMAKE_BINARY_DIR}/packaging)

# --- icons: rendered from the SVG at build time (src/iconrender/) ---------------

set(packaging_icon_sizes 16 22 24 32 48 64 128 256)
set(packaging_icons)
foreach(size IN LISTS packaging_icon_sizes)
  list(APPEND packaging_icons ${packaging_dir}/icons/${size}x${size}/apps/folioscope.png)
endforeach()
add_custom_command(
  OUTPUT ${packaging_icons}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:folioscope-iconrender> ${CMAKE_SOURCE_DIR}/resources/folioscope.svg
          ${packaging_dir}/icons ${packaging_icon_sizes}
  DEPENDS folioscope-iconrender ${CMAKE_SOURCE_DIR}/resources/folioscope.svg
  COMMENT "Rendering the program's icon in the hicolor sizes"
  VERBATIM)

# --- manual pages and the package's change log: compressed, as Debian installs them

find_program(PACKAGING_GZIP gzip REQUIRED)
set(packaging_compressed_files)
# Installs SOURCE as DESTINATION/NAME.gz.
function(packaging_install_compressed source destination name)
  set(target ${packaging_dir}/compressed/${destination}/${name})
  add_custom_command(
    OUTPUT ${target}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${target}
    # -n keeps the name and time out of the archive, so that equal files give equal packages.
    COMMAND ${PACKAGING_GZIP} -9nf ${target}
    DEPENDS ${source}
    VERBATIM)
  set(packaging_compressed_files ${packaging_compressed_files} ${target}.gz PARENT_SCOPE)
  install(FILES ${target}.gz DESTINATION ${destination})
endfunction()

packaging_install_compressed(${CMAKE_SOURCE_DIR}/docs/folioscope.1 ${CMAKE_INSTALL_MANDIR}/man1 folioscope.1)
packaging_install_compressed(${CMAKE_SOURCE_DIR}/docs/folioscope.ru.1 ${CMAKE_INSTALL_MANDIR}/ru/man1 folioscope.1)
packaging_install_compressed(${CMAKE_SOURCE_DIR}/docs/folioscope-catalogue.1 ${CMAKE_INSTALL_MANDIR}/man1 folioscope-catalogue.1)

# The date of the release that project() names; set it anew with the version.
set(FOLIOSCOPE_RELEASE_DATE 2026-12-31)
execute_process(COMMAND date -u -R -d "${FOLIOSCOPE_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE packaging_release_time OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_PACKAGE_CONTACT "Vantor <info@vantor.example>")
configure_file(${CMAKE_SOURCE_DIR}/resources/changelog.in ${packaging_dir}/changelog @ONLY)
packaging_install_compressed(${packaging_dir}/changelog ${CMAKE_INSTALL_DOCDIR} changelog)

# --- AppStream metadata -----------------------------------------------------------

set(packaging_metainfo ${packaging_dir}/example.vantor.folioscope.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/resources/example.vantor.folioscope.metainfo.xml.in
               ${packaging_metainfo} @ONLY)

add_custom_target(folioscope-desktop-files ALL DEPENDS ${packaging_icons} ${packaging_compressed_files})

install(DIRECTORY ${packaging_dir}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${packaging_metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/resources/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# --- checks of the files above (fast; the package itself: scripts/check-deb.sh) ---

find_program(PACKAGING_APPSTREAMCLI appstreamcli REQUIRED)
find_program(PACKAGING_DESKTOP_VALIDATE desktop-file-validate REQUIRED)
find_program(PACKAGING_MAN man REQUIRED)
add_test(NAME packaging.metainfo
         COMMAND ${PACKAGING_APPSTREAMCLI} validate --no-net --pedantic ${packaging_metainfo})
add_test(NAME packaging.desktop
         COMMAND ${PACKAGING_DESKTOP_VALIDATE} ${CMAKE_SOURCE_DIR}/resources/folioscope.desktop)
# man prints roff's warnings on stderr (and exits 0 all the same): any of them fails.
foreach(page folioscope.1 folioscope.ru.1 folioscope-catalogue.1)
  add_test(NAME packaging.man.${page}
           COMMAND sh -c "LC_ALL=C.UTF-8 MANWIDTH=80 \"$0\" --warnings -E UTF-8 -l \"$1\" >/dev/null"
                   ${PACKAGING_MAN} ${CMAKE_SOURCE_DIR}/docs/${page})
  set_tests_properties(packaging.man.${page} PROPERTIES FAIL_REGULAR_EXPRESSION ".")
endforeach()

# --- the Debian package -------------------------------------------------------------

set(CPACK_PACKAGE_NAME folioscope)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Vantor)
# Each package's description begins with its own summary line: CPack's
# CPACK_PACKAGE_DESCRIPTION_SUMMARY, left unset, would be put before both.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "viewer for a catalogue of medical methodical documents
Folioscope (Фолиоскоп) searches a published catalogue of Russian medical
methodical documents (a Jet books.mdb file with one PDF file per document)
by rubric, author, institution, year, type, title words or registration
number, and by full-text search in the documents themselves (Russian word
forms, phrases, AND/OR/NOT). Starred documents are kept as favourites; a
list of results exports as a GOST R 7.0.100-2018 reference list, CSV,
BibTeX or RIS. The chosen document is shown and printed in the window.
The catalogue is only read, never written. Comes with a small demo
catalogue.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://www.vantor.example/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the binaries link come from dpkg-shlibdeps; what Qt loads at
# run time is named here: the SVG plugins draw the toolbar icons, and Qt's
# Russian translation gives the standard buttons their texts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, qt6-translations-l10n, hunspell-ru")
# Cyrillic glyphs in every window.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
include(CPack)
