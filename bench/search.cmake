# The search panels' benchmark program, added to a build configured by
# bench/search.sh (not part of the ordinary build). Included right after
# project(), so the target is defined once the core library exists.
function(folioscope_search_bench)
  add_executable(search-bench ${CMAKE_SOURCE_DIR}/bench/search_bench.cpp)
  target_link_libraries(search-bench PRIVATE folioscope_core)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL folioscope_search_bench)
