# The full-text floor's programs: the isolated PDF helper whose "text"
# command feeds the index, the maintainers' commands index and text-search,
# and the benchmark. The floor itself is src/fulltext/.

# Poppler reads the text of every page for the index at pdftotext's speed;
# the viewer and its find keep Qt PDF.
pkg_check_modules(POPPLER_CPP REQUIRED IMPORTED_TARGET poppler-cpp)

# PDF engines read outside files only in this process. The viewer's fragment,
# read after this one, may make the helper with commands of its own; the
# text command joins it then, and the helper is made here otherwise.
function(fulltext_add_text_command)
  set(sources
    ${CMAKE_SOURCE_DIR}/src/pdfhelper/PdfTextCommand.cpp
    ${CMAKE_SOURCE_DIR}/src/pdfhelper/PdfTextCommand.h
    ${CMAKE_SOURCE_DIR}/src/pdfhelper/StepTimeLimit.cpp
    ${CMAKE_SOURCE_DIR}/src/pdfhelper/StepTimeLimit.h
    ${CMAKE_SOURCE_DIR}/src/fulltext/PageTextFrames.cpp
    ${CMAKE_SOURCE_DIR}/src/fulltext/LineEndHyphens.cpp
    ${CMAKE_SOURCE_DIR}/src/fulltext/RussianDictionary.cpp)
  if(NOT TARGET folioscope-pdfhelper)
    add_executable(folioscope-pdfhelper ${CMAKE_SOURCE_DIR}/src/pdfhelper/main.cpp)
    target_include_directories(folioscope-pdfhelper PRIVATE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(folioscope-pdfhelper PRIVATE Qt6::Pdf)
    set_target_properties(folioscope-pdfhelper PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    install(TARGETS folioscope-pdfhelper RUNTIME DESTINATION ${FOLIOSCOPE_PROGRAM_DIR})
  endif()
  target_sources(folioscope-pdfhelper PRIVATE ${sources})
  target_link_libraries(folioscope-pdfhelper PRIVATE PkgConfig::POPPLER_CPP PkgConfig::HUNSPELL)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL fulltext_add_text_command)
# Whatever indexes runs the helper.
add_dependencies(folio_fulltext folioscope-pdfhelper)

# The maintainers' tool (made by the catalogue's fragment, read before this
# one) gets the commands that build and query an index.
target_sources(folioscope-catalogue PRIVATE
  ${CMAKE_SOURCE_DIR}/src/tools/FullTextCommands.cpp
  ${CMAKE_SOURCE_DIR}/src/tools/FullTextCommands.h)
target_link_libraries(folioscope-catalogue PRIVATE folio_fulltext)

# The tests of tests/fulltext/ are made by tests/CMakeLists.txt, read after
# this fragment: they get the library once every target is known.
function(fulltext_link_tests)
  file(GLOB sources ${CMAKE_SOURCE_DIR}/tests/fulltext/tst_*.cpp)
  foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME_WE)
    target_link_libraries(fulltext_${name} PRIVATE folio_fulltext)
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL fulltext_link_tests)

# The full-text benchmark's program (bench/fulltext.sh). Not a test.
add_executable(fulltext-bench ${CMAKE_SOURCE_DIR}/bench/fulltext_bench.cpp)
target_include_directories(fulltext-bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/fulltext)
target_link_libraries(fulltext-bench PRIVATE folio_fulltext Qt6::Gui)
