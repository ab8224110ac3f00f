# The catalogue engine's programs: the libmdb import helper, which the viewer
# runs as a child process (so libmdb is linked here and nowhere else), and
# the maintainers' tool folioscope-catalogue.
pkg_check_modules(LIBMDB REQUIRED IMPORTED_TARGET libmdb)

add_executable(folioscope-mdbimport
  ${CMAKE_SOURCE_DIR}/src/catalogue/importer/main.cpp
  ${CMAKE_SOURCE_DIR}/src/catalogue/importer/Jet4Text.cpp
  ${CMAKE_SOURCE_DIR}/src/catalogue/importer/Jet4Text.h
  ${CMAKE_SOURCE_DIR}/src/catalogue/importer/LongValuePages.cpp
  ${CMAKE_SOURCE_DIR}/src/catalogue/importer/LongValuePages.h
  ${CMAKE_SOURCE_DIR}/src/catalogue/importer/MdbImport.cpp
  ${CMAKE_SOURCE_DIR}/src/catalogue/importer/MdbImport.h
  ${CMAKE_SOURCE_DIR}/src/catalogue/importer/SqliteCatalogueWriter.cpp
  ${CMAKE_SOURCE_DIR}/src/catalogue/importer/SqliteCatalogueWriter.h
  # The text columns are declared with the collation, so the helper knows it too.
  ${CMAKE_SOURCE_DIR}/src/catalogue/JetText.cpp
  ${CMAKE_SOURCE_DIR}/src/catalogue/JetLikePattern.cpp)
target_include_directories(folioscope-mdbimport PRIVATE ${CMAKE_SOURCE_DIR}/src)
find_package(Threads REQUIRED)
target_link_libraries(folioscope-mdbimport PRIVATE PkgConfig::LIBMDB PkgConfig::SQLITE3 PkgConfig::ICU Threads::Threads)
set_target_properties(folioscope-mdbimport PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

# Whatever links the core library opens catalogues, and so needs the helper.
add_dependencies(folio_catalogue folioscope-mdbimport)

add_executable(folioscope-catalogue ${CMAKE_SOURCE_DIR}/src/tools/folioscope-catalogue.cpp)
target_link_libraries(folioscope-catalogue PRIVATE folio_catalogue)
target_compile_definitions(folioscope-catalogue PRIVATE FOLIOSCOPE_VERSION="${PROJECT_VERSION}")

# The benchmark program of bench/catalogue.sh (not a test).
add_executable(catalogue-bench ${CMAKE_SOURCE_DIR}/bench/catalogue_bench.cpp)
target_link_libraries(catalogue-bench PRIVATE folio_catalogue)
