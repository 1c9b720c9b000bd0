project_test(zephra_animation_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ZPAnimationTest.cpp LIBS zephra)
