# The streamed main form in a real window through Qt, compared with the headless rendering. Runs on
# the session's display, else under a virtual X server; skips, saying why, when there is neither.
find_package(Qt6 REQUIRED COMPONENTS Gui)
add_executable(vcl_real_window_test ${CMAKE_CURRENT_LIST_DIR}/realwindow/RealWindowTest.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/StreamedForm.cpp)
target_link_libraries(vcl_real_window_test PRIVATE vcl Qt6::Gui GTest::gtest)
target_include_directories(vcl_real_window_test PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR}
                                                    ${CMAKE_CURRENT_LIST_DIR}/realwindow)
project_target_options(vcl_real_window_test)
add_test(NAME vcl_real_window
         COMMAND ${PROJECT_SOURCE_DIR}/tests/platform/win/run_with_display.sh $<TARGET_FILE:vcl_real_window_test>
                 --output-dir=${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(vcl_real_window PROPERTIES TIMEOUT 120 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
                     ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/realwindow/lsan_qt.supp")

# The same with the units started first, as a program does: Qt must still open real windows.
add_executable(vcl_units_first_window_test ${CMAKE_CURRENT_LIST_DIR}/realwindow/UnitsFirstTest.cpp)
target_link_libraries(vcl_units_first_window_test PRIVATE vcl gdiplus Qt6::Gui GTest::gtest)
target_include_directories(vcl_units_first_window_test PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR}/realwindow)
project_target_options(vcl_units_first_window_test)
add_test(NAME vcl_units_first_window
         COMMAND ${PROJECT_SOURCE_DIR}/tests/platform/win/run_with_display.sh
                 $<TARGET_FILE:vcl_units_first_window_test> --output-dir=${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(vcl_units_first_window PROPERTIES TIMEOUT 120 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
                     ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/realwindow/lsan_qt.supp")

# Start orders against the environment, each a child process.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_executable(vcl_start_order_probe ${CMAKE_CURRENT_LIST_DIR}/startorder/StartOrderProbe.cpp)
target_link_libraries(vcl_start_order_probe PRIVATE vcl gdiplus Qt6::Gui)
project_target_options(vcl_start_order_probe)
add_test(NAME vcl_start_order
         COMMAND ${PROJECT_SOURCE_DIR}/tests/platform/win/run_with_display.sh ${Python3_EXECUTABLE}
                 ${CMAKE_CURRENT_LIST_DIR}/startorder/StartOrderTest.py $<TARGET_FILE:vcl_start_order_probe>)
# The rows compare the children's stderr whole, so a sanitizer build must not add its statistics.
set_tests_properties(vcl_start_order PROPERTIES TIMEOUT 300
                     ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/realwindow/lsan_qt.supp:print_suppressions=0")

# A memo in a real window driven through XTest: keys, the clipboard, a drag and the wheel.
find_package(X11 REQUIRED)
add_executable(vcl_edit_real_window_test ${CMAKE_CURRENT_LIST_DIR}/realwindow/EditRealWindowTest.cpp)
target_link_libraries(vcl_edit_real_window_test PRIVATE vcl Qt6::Gui GTest::gtest X11::X11 X11::Xtst)
target_include_directories(vcl_edit_real_window_test PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR}/realwindow)
project_target_options(vcl_edit_real_window_test)
add_test(NAME vcl_edit_real_window
         COMMAND ${PROJECT_SOURCE_DIR}/tests/platform/win/run_with_display.sh
                 $<TARGET_FILE:vcl_edit_real_window_test> --output-dir=${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(vcl_edit_real_window PROPERTIES TIMEOUT 120 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
                     ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/realwindow/lsan_qt.supp")

# Forms under a window manager (the session's, else openbox started by the test): where each
# position kind places them, and a main form whose window another client destroys.
add_executable(vcl_window_manager_test ${CMAKE_CURRENT_LIST_DIR}/realwindow/WindowManagerTest.cpp)
target_link_libraries(vcl_window_manager_test PRIVATE vcl Qt6::Gui GTest::gtest X11::X11)
target_include_directories(vcl_window_manager_test PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR}/realwindow)
project_target_options(vcl_window_manager_test)
add_test(NAME vcl_window_manager
         COMMAND ${PROJECT_SOURCE_DIR}/tests/platform/win/run_with_display.sh
                 $<TARGET_FILE:vcl_window_manager_test>)
set_tests_properties(vcl_window_manager PROPERTIES TIMEOUT 120 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
                     ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/realwindow/lsan_qt.supp")
