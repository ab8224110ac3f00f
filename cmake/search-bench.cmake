# The search panels' benchmark (bench/search_bench.cpp, run by bench/search.sh). Not a test.
add_executable(search-bench ${CMAKE_SOURCE_DIR}/bench/search_bench.cpp)
target_link_libraries(search-bench PRIVATE folio_app)
