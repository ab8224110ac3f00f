# The book list's benchmark: a whole catalogue loaded as one book list into a
# shown grid, timed and measured (bench/booklist_bench.cpp). Not a test.
add_executable(booklist-bench
  ${CMAKE_SOURCE_DIR}/bench/booklist_bench.cpp
  ${CMAKE_SOURCE_DIR}/bench/booklist_loading.cpp
  ${CMAKE_SOURCE_DIR}/bench/booklist_loading.h)
target_link_libraries(booklist-bench PRIVATE folio_app)
target_compile_definitions(booklist-bench PRIVATE
  BOOKLIST_BENCH_CATALOGUE="${FOLIOSCOPE_BENCH_CATALOGUE}")
