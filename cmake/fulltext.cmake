# Full-text search inside the documents: the floor src/fulltext/ (above the
# catalogue engine, below the panels and the main window) as a library of
# its own, the PDF helper whose "text" command feeds it, and its tests.

find_path(STEMMER_INCLUDE_DIR libstemmer.h REQUIRED)
find_library(STEMMER_LIBRARY stemmer REQUIRED)

add_library(folioscope_fulltext STATIC
  ${CMAKE_SOURCE_DIR}/src/fulltext/FullTextIndex.cpp
  ${CMAKE_SOURCE_DIR}/src/fulltext/FullTextIndex.h
  ${CMAKE_SOURCE_DIR}/src/fulltext/FullTextIndexer.cpp
  ${CMAKE_SOURCE_DIR}/src/fulltext/FullTextIndexer.h
  ${CMAKE_SOURCE_DIR}/src/fulltext/FullTextLocation.cpp
  ${CMAKE_SOURCE_DIR}/src/fulltext/FullTextLocation.h
  ${CMAKE_SOURCE_DIR}/src/fulltext/FullTextPlan.cpp
  ${CMAKE_SOURCE_DIR}/src/fulltext/FullTextPlan.h
  ${CMAKE_SOURCE_DIR}/src/fulltext/FullTextQuery.cpp
  ${CMAKE_SOURCE_DIR}/src/fulltext/FullTextQuery.h
  ${CMAKE_SOURCE_DIR}/src/fulltext/FullTextSources.cpp
  ${CMAKE_SOURCE_DIR}/src/fulltext/FullTextSources.h
  ${CMAKE_SOURCE_DIR}/src/fulltext/IndexingProgress.cpp
  ${CMAKE_SOURCE_DIR}/src/fulltext/IndexingProgress.h
  ${CMAKE_SOURCE_DIR}/src/fulltext/PageTextFrames.cpp
  ${CMAKE_SOURCE_DIR}/src/fulltext/PageTextFrames.h
  ${CMAKE_SOURCE_DIR}/src/fulltext/StemTokenizer.cpp
  ${CMAKE_SOURCE_DIR}/src/fulltext/StemTokenizer.h
  ${CMAKE_SOURCE_DIR}/src/fulltext/WordStemmer.cpp
  ${CMAKE_SOURCE_DIR}/src/fulltext/WordStemmer.h)
target_include_directories(folioscope_fulltext PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_include_directories(folioscope_fulltext PRIVATE ${STEMMER_INCLUDE_DIR})
# base/ and catalogue/ are the floors below; what links this library links
# them as well (they are built as the core's objects).
target_link_libraries(folioscope_fulltext PUBLIC Qt6::Core PkgConfig::SQLITE3 PkgConfig::ICU PRIVATE ${STEMMER_LIBRARY})
target_compile_options(folioscope_fulltext PRIVATE -Wpedantic)

# The isolated PDF helper: Qt PDF reads outside files only in this process.
add_executable(folioscope-pdfhelper
  ${CMAKE_SOURCE_DIR}/src/pdfhelper/main.cpp
  ${CMAKE_SOURCE_DIR}/src/pdfhelper/PdfTextCommand.cpp
  ${CMAKE_SOURCE_DIR}/src/pdfhelper/PdfTextCommand.h
  ${CMAKE_SOURCE_DIR}/src/fulltext/PageTextFrames.cpp)
target_include_directories(folioscope-pdfhelper PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(folioscope-pdfhelper PRIVATE Qt6::Pdf)
set_target_properties(folioscope-pdfhelper PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
# Whatever indexes runs the helper.
add_dependencies(folioscope_fulltext folioscope-pdfhelper)

# The maintainers' tool (made by the catalogue's fragment, read before this
# one) gets the commands that build and query an index.
target_sources(folioscope-catalogue PRIVATE
  ${CMAKE_SOURCE_DIR}/src/tools/FullTextCommands.cpp
  ${CMAKE_SOURCE_DIR}/src/tools/FullTextCommands.h)
target_link_libraries(folioscope-catalogue PRIVATE folioscope_fulltext)

# The tests of tests/fulltext/ are made by tests/CMakeLists.txt, read after
# this fragment: they get the library once every target is known.
function(fulltext_link_tests)
  file(GLOB sources ${CMAKE_SOURCE_DIR}/tests/fulltext/tst_*.cpp)
  foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME_WE)
    target_link_libraries(fulltext_${name} PRIVATE folioscope_fulltext)
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL fulltext_link_tests)

# The full-text benchmark's program (bench/fulltext.sh). Not a test.
add_executable(fulltext-bench ${CMAKE_SOURCE_DIR}/bench/fulltext_bench.cpp)
target_link_libraries(fulltext-bench PRIVATE folioscope_fulltext folioscope_core)
