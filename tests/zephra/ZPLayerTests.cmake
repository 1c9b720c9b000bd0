# The layer tree and the layer batch, on the software driver like the other GPU units.
project_test(zephra_layer_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ZPGpuTestMain.cpp ${CMAKE_CURRENT_LIST_DIR}/ZPGpuTestSupport.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ZPLayerTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ZPLayerViewTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FilterReference.cpp
  LIBS zephra
  PROPERTIES ENVIRONMENT "${ZEPHRA_GPU_TEST_ENVIRONMENT}")

# The capture, the transition view and the page view on headless forms.
project_test(zephra_controls_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ZPGpuTestMain.cpp ${CMAKE_CURRENT_LIST_DIR}/ZPGpuTestSupport.cpp
          ${CMAKE_CURRENT_LIST_DIR}/PageFlipTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ZPControlsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ZPControlCaptureTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/platform/vcl/VclTestSupport.cpp
  LIBS zephra
  PROPERTIES ENVIRONMENT "${ZEPHRA_GPU_TEST_ENVIRONMENT}")
