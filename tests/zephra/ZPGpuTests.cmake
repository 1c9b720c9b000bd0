# The kit's GPU units: one program on the software driver, and the device choice of start-up in a
# program whose tests each run in a process of their own.
set(ZEPHRA_GPU_TEST_ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")

project_test(zephra_gpu_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ZPGpuTestMain.cpp ${CMAKE_CURRENT_LIST_DIR}/ZPGpuTestSupport.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ZPRenderTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ZPImageTest.cpp
  LIBS zephra
  PROPERTIES ENVIRONMENT "${ZEPHRA_GPU_TEST_ENVIRONMENT}")
add_glsl_shaders(zephra_gpu_tests ${CMAKE_CURRENT_LIST_DIR}/shaders)

add_executable(zephra_gpu_driver_tests ${CMAKE_CURRENT_LIST_DIR}/ZPGpuDriverTest.cpp)
target_link_libraries(zephra_gpu_driver_tests PRIVATE zephra GTest::gtest GTest::gtest_main)
target_include_directories(zephra_gpu_driver_tests PRIVATE ${PROJECT_SOURCE_DIR})
project_target_options(zephra_gpu_driver_tests)
foreach(row HardwareWithAGpu HardwareUnavailableThenWarp HardwareAndWarpUnavailableThenNull
            NoDriverThenNullLater Level10_1UnavailableThen10_0 ShutDownReleasesSharedObjects)
  add_test(NAME zephra_gpu_driver.${row} COMMAND zephra_gpu_driver_tests --gtest_filter=KitDevice.${row})
  set_tests_properties(zephra_gpu_driver.${row} PROPERTIES ENVIRONMENT "${ZEPHRA_GPU_TEST_ENVIRONMENT}"
                       SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endforeach()

# The Direct3D view on headless forms, with the component library's test controls and fake clock.
project_test(zephra_dxview_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ZPGpuTestMain.cpp ${CMAKE_CURRENT_LIST_DIR}/ZPGpuTestSupport.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ZPDXViewTest.cpp ${PROJECT_SOURCE_DIR}/tests/platform/vcl/VclTestSupport.cpp
  LIBS zephra
  PROPERTIES ENVIRONMENT "${ZEPHRA_GPU_TEST_ENVIRONMENT}")

# The filters against a CPU computation of their formulas.
project_test(zephra_filter_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ZPGpuTestMain.cpp ${CMAKE_CURRENT_LIST_DIR}/ZPGpuTestSupport.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FilterReference.cpp ${CMAKE_CURRENT_LIST_DIR}/FilterTestSupport.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ZPFilterFamilyTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ZPFilterGeometryTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ZPFilterBlurTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ZPFilterChainTest.cpp
  LIBS zephra
  PROPERTIES ENVIRONMENT "${ZEPHRA_GPU_TEST_ENVIRONMENT}")
