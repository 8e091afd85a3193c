# Shared build helpers.
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)
include(GoogleTest)
#
# zorv_library(NAME [UI] [LINK libs...] [PRIVATE libs...] [PCH headers...])
#   Builds a static library from the .cpp/.h files of the calling folder (or its ui/ subfolder
#   when UI is given). Sources are globbed so that adding a file needs no edit here. LINK
#   libraries are handed on to dependents; PRIVATE ones (third-party libraries that no header of
#   the library names) are only linked.

set(ZORV_WARNINGS -Wall -Wextra -Wno-unused-parameter)
# Warnings fail the build in CI (scripts/test turns this on; so does CI=true in the environment).
if(DEFINED ENV{CI} AND "$ENV{CI}" STREQUAL "true")
  set(_zorv_werror_default ON)
else()
  set(_zorv_werror_default OFF)
endif()
option(ZORV_WERROR "Treat warnings in the project's own code as errors" ${_zorv_werror_default})
if(ZORV_WERROR)
  list(APPEND ZORV_WARNINGS -Werror)
endif()

# Unity builds: the files of a target are compiled a batch at a time, so that the shared headers
# are read once a batch rather than once a file. This halves a clean build on two cores. Names in
# a file's anonymous namespace then share a batch with other files' ones and must not clash.
# ZORV_UNITY=OFF compiles every file alone (quicker to rebuild after editing one file).
option(ZORV_UNITY "Compile each target's files in batches (unity build)" ON)
set(ZORV_UNITY_BATCH 16 CACHE STRING "Files per batch of a unity build")
if(ZORV_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${ZORV_UNITY_BATCH})
  # A test fixture in an anonymous namespace is fine in its own file; included into a batch,
  # GCC would warn that the test classes derived from it are not local to the "main" file.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND ZORV_WARNINGS -Wno-subobject-linkage)
  endif()
endif()

# A target's moc step waits only for its own files, not for every library it links to be built
# first (CMake's default): no library here generates a header that another one's moc reads, and
# the wait made the libraries of a build compile one after another, a core standing idle.
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)

# Programs are linked with lld when the compiler can use it (scripts/setup installs it): each test
# and benchmark program pulls in most of the libraries, and lld links them in a fraction of the
# system linker's time. ZORV_LLD=OFF keeps the system linker.
option(ZORV_LLD "Link with lld when available" ON)
if(ZORV_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" ZORV_HAVE_LLD)
  if(ZORV_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Precompiled headers are off by default. With the unity batches each unit reads the Qt headers
# once anyway; with GCC a unit then spends 2-4 s of system time loading a header of 130-300 MB,
# about what the header saves it, and making the four headers cost another 100 s of a clean
# two-core build (with clang they save nothing measurable either). Without them ccache caches
# every unit alone. ZORV_PCH=ON uses one header per kind, shared by every target of that kind.
option(ZORV_PCH "Precompiled headers shared per kind of target" OFF)
function(_zorv_pch_carrier name)
  set(src ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  file(WRITE ${src} "namespace { [[maybe_unused]] int ${name}_carrier = 0; }\n")
  add_library(${name} STATIC ${src})
  # Nothing to moc: no unit that would load the header for nothing.
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTORCC OFF)
  target_compile_options(${name} PRIVATE ${ZORV_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# The moc output of a target is compiled inside one of its unity batches rather than as a unit of
# its own: that unit (AUTOMOC's mocs_compilation.cpp, often empty) would load the precompiled
# header of 200-300 MB for a few lines. The file is left out of the compile and included by a
# one-line source of the target instead. Called after the target's sources are known.
function(_zorv_batch_mocs name)
  if(NOT ZORV_UNITY)
    return()
  endif()
  set(mocs ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp)
  set_source_files_properties(${mocs} PROPERTIES HEADER_FILE_ONLY ON)
  set(carrier ${CMAKE_CURRENT_BINARY_DIR}/${name}_mocs.cpp)
  file(CONFIGURE OUTPUT ${carrier} CONTENT "// The moc output of ${name} (cmake/Zorv.cmake).\n#include \"${mocs}\"\n" @ONLY)
  # One more file must not open a batch of its own: with a full last batch the batches grow by one.
  get_target_property(srcs ${name} SOURCES)
  list(FILTER srcs INCLUDE REGEX "\\.(cpp|cxx|cc)$")
  list(LENGTH srcs count)
  math(EXPR rest "${count} % ${ZORV_UNITY_BATCH}")
  if(count GREATER 0 AND rest EQUAL 0)
    math(EXPR size "${ZORV_UNITY_BATCH} + 1")
    set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${size})
  endif()
  target_sources(${name} PRIVATE ${carrier})
endfunction()
if(ZORV_PCH)
  _zorv_pch_carrier(zorv_pch_core Qt6::Core)
  target_precompile_headers(zorv_pch_core PRIVATE <QtCore>)
  _zorv_pch_carrier(zorv_pch_widgets Qt6::Widgets)
  target_precompile_headers(zorv_pch_widgets PRIVATE <QtCore> <QtGui> <QtWidgets>)
endif()

function(zorv_library name)
  cmake_parse_arguments(Z "UI" "" "LINK;PRIVATE;PCH;DIR" ${ARGN})
  if(Z_DIR)
    set(dir ${Z_DIR})
  elseif(Z_UI)
    set(dir ${CMAKE_CURRENT_SOURCE_DIR}/ui)
  else()
    set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
  if(NOT srcs)
    # A subsystem that has no code yet still gives its dependents a library to link.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "namespace { [[maybe_unused]] int ${name}_empty = 0; }\n")
    set(srcs ${stub})
    set(Z_STUB ON)
  endif()
  # The globbed file list, rewritten only when it changes. Automoc records what it read and runs
  # again only when one of those files changes; with this list among them, a header added later
  # (or a stub library getting its first files) is mocced in an existing build folder too.
  string(REPLACE ";" "\n// " listing "${srcs}")
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}_files.h CONTENT "// ${listing}\n" @ONLY)
  list(APPEND srcs ${CMAKE_CURRENT_BINARY_DIR}/${name}_files.h)
  add_library(${name} STATIC ${srcs})
  _zorv_batch_mocs(${name})
  set_property(GLOBAL APPEND PROPERTY ZORV_LIBRARIES ${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${ZORV_WARNINGS})
  target_link_libraries(${name} PUBLIC ${Z_LINK})
  if(Z_PRIVATE)
    target_link_libraries(${name} PRIVATE ${Z_PRIVATE})
  endif()
  if(Z_UI)
    target_link_libraries(${name} PUBLIC Qt6::Widgets)
  endif()
  if(Z_STUB OR NOT ZORV_PCH)
    return()
  elseif(Z_UI)
    target_precompile_headers(${name} REUSE_FROM zorv_pch_widgets)
  elseif(Z_PCH)
    target_precompile_headers(${name} PRIVATE ${Z_PCH})
  else()
    target_precompile_headers(${name} REUSE_FROM zorv_pch_core)
  endif()
endfunction()

# The test programs' own code (cases, fixtures, matchers) is compiled with light optimisation: it
# is mostly templates of the test framework that take long to optimise and run once. The code
# under test is in the libraries and keeps the build type's optimisation. GCC's -Og compiles the
# test programs' batches in a sixth to a quarter less time than its -O1 (these batches are a third
# of a clean build's compiling); clang takes -Og as its -O1.
set(ZORV_TEST_OPTIMIZE "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-Og>")

# zorv_module(NAME OUTPUT file-name OWNER library SOURCES files... LINK libs...)
#   A module of the program (core/Module.h: loaded when first used), built into the build's
#   modules/ folder (cmake/Package.cmake installs it into lib/zorv/). The library that loads it
#   depends on it, so that whatever links that library finds the module built.
function(zorv_module name)
  cmake_parse_arguments(Z "" "OUTPUT;OWNER" "SOURCES;LINK" ${ARGN})
  add_library(${name} MODULE ${Z_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${Z_LINK})
  target_compile_options(${name} PRIVATE ${ZORV_WARNINGS})
  set_target_properties(${name} PROPERTIES OUTPUT_NAME ${Z_OUTPUT} PREFIX "" CXX_VISIBILITY_PRESET hidden
                                           LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/modules)
  add_dependencies(${Z_OWNER} ${name})
endfunction()

# zorv_test(NAME LINK libs...)
#   One test executable per src/ folder: every .cpp of tests/<folder>/.
function(zorv_test name)
  cmake_parse_arguments(Z "GUI" "" "LINK" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  _zorv_batch_mocs(${name})
  target_compile_options(${name} PRIVATE ${ZORV_WARNINGS} ${ZORV_TEST_OPTIMIZE})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${Z_LINK} zorv_testsupport GTest::gtest GTest::gmock)
  if(ZORV_PCH)
    if(NOT TARGET zorv_pch_test)
      _zorv_pch_carrier(zorv_pch_test Qt6::Core GTest::gtest GTest::gmock)
      # The header is used with the test programs' own options, so it is made with them.
      target_compile_options(zorv_pch_test PRIVATE ${ZORV_TEST_OPTIMIZE})
      target_precompile_headers(zorv_pch_test PRIVATE <gtest/gtest.h> <QtCore>)
    endif()
    target_precompile_headers(${name} REUSE_FROM zorv_pch_test)
  endif()
  # Each test case is a CTest test of its own, so `ctest -j` spreads them over the cores. The
  # list is read when CTest starts (the program lists its tests offscreen). Disabled cases are
  # the generators of screenshots and samples (scripts/screenshots); they are left out.
  gtest_discover_tests(${name}
    EXTRA_ARGS --gtest_color=no
    TEST_FILTER "-DISABLED_*:*.DISABLED_*"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZORV_SOURCE_DIR=${PROJECT_SOURCE_DIR};ZORV_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures"
      TIMEOUT 900)
endfunction()
