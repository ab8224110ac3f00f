# Document viewing: the demo catalogue and its PDF files
# beside the built program, the install rules of the program folder, and the
# viewer's benchmarks.

# --- the demo beside the built program ---------------------------------------

add_executable(folioscope-demopdf ${CMAKE_SOURCE_DIR}/src/tools/demopdf/main.cpp)
target_link_libraries(folioscope-demopdf PRIVATE folio_catalogue Qt6::Gui)
set_target_properties(folioscope-demopdf PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

set(viewer_demo_stamp ${CMAKE_BINARY_DIR}/demo-pdf.stamp)
add_custom_command(
  OUTPUT ${viewer_demo_stamp}
  # The folder holds exactly the demo's files, none left from an older demo.
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/bin/PDF
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:folioscope-demopdf> ${CMAKE_SOURCE_DIR}/demo/books.json ${CMAKE_BINARY_DIR}/bin/PDF
  COMMAND ${CMAKE_COMMAND} -E touch ${viewer_demo_stamp}
  DEPENDS folioscope-demopdf ${CMAKE_SOURCE_DIR}/demo/books.json
  COMMENT "Writing the PDF files of the demo catalogue"
  VERBATIM)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/bin/books.mdb
  # The demo catalogue is read-only; an older copy is removed, not overwritten.
  COMMAND ${CMAKE_COMMAND} -E rm -f ${CMAKE_BINARY_DIR}/bin/books.mdb
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/demo/books.mdb ${CMAKE_BINARY_DIR}/bin/books.mdb
  DEPENDS ${CMAKE_SOURCE_DIR}/demo/books.mdb
  COMMENT "Placing the demo catalogue beside the program"
  VERBATIM)
add_custom_target(folioscope-demo ALL DEPENDS ${viewer_demo_stamp} ${CMAKE_BINARY_DIR}/bin/books.mdb)

# --- installing ----------------------------------------------------------------
install(TARGETS folioscope RUNTIME DESTINATION ${FOLIOSCOPE_PROGRAM_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/demo/books.mdb DESTINATION ${FOLIOSCOPE_PROGRAM_DIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/PDF DESTINATION ${FOLIOSCOPE_PROGRAM_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/folioscope.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/folioscope.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# A link bin/<name> to the program folder's <name>, relative, so that the
# installed tree may be moved (or staged with DESTDIR).
function(viewer_install_link name)
  file(RELATIVE_PATH target ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/folioscope/${name})
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${name}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    message(STATUS \"Installing: \${link} -> ${target}\")
    file(CREATE_LINK \"${target}\" \"\${link}\" SYMBOLIC)")
endfunction()

# The import helper and the maintainers' tool are other areas' targets, known only
# once every fragment has been read.
function(viewer_install_program_folder)
  if(TARGET folioscope-mdbimport)
    install(TARGETS folioscope-mdbimport RUNTIME DESTINATION ${FOLIOSCOPE_PROGRAM_DIR})
  endif()
  viewer_install_link(folioscope)
  if(TARGET folioscope-catalogue)
    install(TARGETS folioscope-catalogue RUNTIME DESTINATION ${FOLIOSCOPE_PROGRAM_DIR})
    viewer_install_link(folioscope-catalogue)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL viewer_install_program_folder)

# --- benchmark (not a test) -------------------------------------------------------

add_executable(viewer_bench ${CMAKE_SOURCE_DIR}/bench/viewer_bench.cpp)
target_link_libraries(viewer_bench PRIVATE folio_viewer)

add_executable(print_bench ${CMAKE_SOURCE_DIR}/bench/print_bench.cpp)
target_include_directories(print_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/viewer)
target_link_libraries(print_bench PRIVATE folio_viewer Qt6::Network)
