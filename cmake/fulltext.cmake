# The full-text floor's programs: the maintainers' commands index and
# text-search, and the benchmark. The floor itself is src/fulltext/.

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
