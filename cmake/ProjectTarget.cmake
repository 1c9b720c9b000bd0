# Warnings for the project's own targets only (never for system headers).
function(project_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# project_library(NAME [SOURCES ...] [DEPS ...]): a static library, of every .cpp in the current
# directory unless SOURCES are given, also known as Zephra::NAME.
function(project_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  add_library(Zephra::${name} ALIAS ${name})
  # Headers are included as "platform/...", "zephra/...", "orvanta/...": the checkout's root is the
  # one include directory consumers get.
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_features(${name} PUBLIC cxx_std_20)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  project_target_options(${name})
  project_unit_anchors(${name} ${ARG_SOURCES})
endfunction()

# Every source of a library gets a symbol name of its own (RTL_UNIT_ANCHOR) that programs linking
# the library ask the linker to keep, as add_glsl_shaders does for the embedded shaders. Only units
# that write RTL_KEEP_UNIT (platform/rtl/Units.h) define theirs, so only they are pulled in; a kept
# name nobody defines costs nothing.
function(project_unit_anchors target)
  foreach(source IN LISTS ARGN)
    get_filename_component(stem "${source}" NAME_WE)
    string(MAKE_C_IDENTIFIER "rtl_unit_${target}_${stem}" anchor)
    set_property(SOURCE "${source}" APPEND PROPERTY COMPILE_DEFINITIONS "RTL_UNIT_ANCHOR=${anchor}")
    target_link_options(${target} INTERFACE "LINKER:--undefined=${anchor}")
  endforeach()
endfunction()

# project_test(NAME SOURCES ... LIBS ... [PROPERTIES ...] [TEST_FILTER expr]): a GoogleTest program
# registered with CTest. TEST_FILTER (a --gtest_filter expression) leaves out cases that are not
# tests of their own, such as the halves a parent case runs in child processes.
function(project_test name)
  cmake_parse_arguments(ARG "" "TEST_FILTER" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  project_target_options(${name})
  # Test names carry their program, so `ctest -R <program>` selects one area.
  set(Filter "")
  if(ARG_TEST_FILTER)
    set(Filter TEST_FILTER "${ARG_TEST_FILTER}")
  endif()
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60 ${Filter} PROPERTIES ${ARG_PROPERTIES})
endfunction()

# project_bench(NAME SOURCES ... LIBS ...): a Google Benchmark program run by `make bench`.
function(project_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  project_target_options(${name})
endfunction()
