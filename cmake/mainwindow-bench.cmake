# The main window's benchmarks (bench/mainwindow_bench.cpp, run by
# bench/mainwindow.sh). Not tests.
add_executable(mainwindow-bench ${CMAKE_SOURCE_DIR}/bench/mainwindow_bench.cpp)
target_link_libraries(mainwindow-bench PRIVATE folio_app)
set_target_properties(mainwindow-bench PROPERTIES AUTOUIC OFF)
target_compile_definitions(mainwindow-bench PRIVATE
  MAINWINDOW_BENCH_CATALOGUE="${FOLIOSCOPE_BENCH_CATALOGUE}")
