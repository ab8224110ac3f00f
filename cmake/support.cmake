# Support services: the version resource embedded in every executable that
# links the support floor, and what the support
# tests need (Windows PE files made by a real resource compiler, and a small
# program for the single-instance tests).

# The block generator is a build tool, not part of the support floor.
add_executable(folioscope_versionblock
  ${CMAKE_SOURCE_DIR}/src/support/generator/VersionBlockGenerator.cpp
  ${CMAKE_SOURCE_DIR}/src/support/VersionBlockWriter.cpp
  ${CMAKE_SOURCE_DIR}/src/support/VersionBlock.cpp
  ${CMAKE_SOURCE_DIR}/src/support/FileVersionInfo.cpp
  ${CMAKE_SOURCE_DIR}/src/support/LanguageNames.cpp
  ${CMAKE_SOURCE_DIR}/src/support/VersionInfoLocator.cpp)
target_include_directories(folioscope_versionblock PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(folioscope_versionblock PRIVATE Qt6::Core PkgConfig::ICU)
set_target_properties(folioscope_versionblock PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

# The version comes from project() alone.
set(support_version_source ${CMAKE_BINARY_DIR}/support/VersionResourceBlock.cpp)
add_custom_command(
  OUTPUT ${support_version_source}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/support
  COMMAND folioscope_versionblock ${PROJECT_VERSION} ${support_version_source}
  DEPENDS folioscope_versionblock
  COMMENT "Writing the version resource for ${PROJECT_VERSION}"
  VERBATIM)
set_source_files_properties(${support_version_source} PROPERTIES GENERATED TRUE SKIP_AUTOGEN TRUE)
# The block lies in a section of its own that nothing references, so it goes
# into every program as an object file, never through the static library.
add_library(folio_version_resource OBJECT ${support_version_source})
target_sources(folio_support INTERFACE $<TARGET_OBJECTS:folio_version_resource>)

# --- tests -----------------------------------------------------------------

find_program(SUPPORT_WINDRES x86_64-w64-mingw32-windres REQUIRED)
find_program(SUPPORT_PE_LD x86_64-w64-mingw32-ld REQUIRED)
find_program(SUPPORT_PE_OBJCOPY x86_64-w64-mingw32-objcopy REQUIRED)

set(support_pe_dir ${CMAKE_BINARY_DIR}/tests/support/pe)
file(GLOB support_rc_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/rc/*.rc)
# The program's own resource as a resource compiler writes it, for the same version.
configure_file(${CMAKE_SOURCE_DIR}/tests/support/rc/program.rc.in ${support_pe_dir}/program.rc @ONLY)
list(APPEND support_rc_files ${support_pe_dir}/program.rc)
set(support_pe_files)
foreach(rc IN LISTS support_rc_files)
  get_filename_component(name ${rc} NAME_WE)
  set(object ${support_pe_dir}/${name}.o)
  set(image ${support_pe_dir}/${name}.exe)
  add_custom_command(
    OUTPUT ${image}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${support_pe_dir}
    COMMAND ${SUPPORT_WINDRES} -c 65001
            --preprocessor=${CMAKE_CXX_COMPILER} --preprocessor-arg=-E
            --preprocessor-arg=-xc --preprocessor-arg=-DRC_INVOKED
            -O coff -i ${rc} -o ${object}
    COMMAND ${SUPPORT_PE_LD} --entry=0 -o ${image} ${object}
    DEPENDS ${rc}
    VERBATIM)
  list(APPEND support_pe_files ${image})
endforeach()
# The program this catalogue viewer descends from was a 32-bit one: one
# image in the PE32 layout as well.
add_custom_command(
  OUTPUT ${support_pe_dir}/program-pe32.exe
  COMMAND ${SUPPORT_PE_OBJCOPY} -O pei-i386 ${support_pe_dir}/program.exe ${support_pe_dir}/program-pe32.exe
  DEPENDS ${support_pe_dir}/program.exe
  VERBATIM)
list(APPEND support_pe_files ${support_pe_dir}/program-pe32.exe)
add_custom_target(support_pe_files DEPENDS ${support_pe_files})

add_executable(support_oneinstance_probe ${CMAKE_SOURCE_DIR}/tests/support/probe/OneInstanceProbe.cpp)
target_link_libraries(support_oneinstance_probe PRIVATE folio_app)

# The test targets exist only once tests/ has been read.
function(support_wire_tests)
  add_dependencies(support_tst_fileversioninfo support_pe_files folioscope_versionblock folioscope)
  target_compile_definitions(support_tst_fileversioninfo PRIVATE
    SUPPORT_PE_DIR="${support_pe_dir}"
    SUPPORT_VERSIONBLOCK_TOOL="$<TARGET_FILE:folioscope_versionblock>"
    SUPPORT_PROGRAM_FILE="$<TARGET_FILE:folioscope>")
  add_dependencies(support_tst_oneinstance support_oneinstance_probe)
  target_compile_definitions(support_tst_oneinstance PRIVATE
    SUPPORT_PROBE_FILE="$<TARGET_FILE:support_oneinstance_probe>")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL support_wire_tests)
