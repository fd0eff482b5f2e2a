find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(app_frontend_tests
    ${CMAKE_CURRENT_LIST_DIR}/desktop_choosers_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/desktop_network_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/desktop_services_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/key_burst_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/main_window_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/message_log_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/seams_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/startup_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/whole_game_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/input/qt_keys_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/mapbuilder/qt/builder_window_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/mapbuilder/qt/map_config_window_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/input/keyboard_desk_test.cpp
)
target_compile_definitions(app_frontend_tests PRIVATE VELLUMAR_DATA_DIR="${PROJECT_SOURCE_DIR}/data"
                           VELLUMAR_PROGRAM_DIR="${VELLUMAR_PROGRAM_DIR}"
                           VELLUMAR_SERVER_PATH="$<TARGET_FILE:vellumar-server>")
add_dependencies(app_frontend_tests vellumar-server)
if(TARGET vellumar_tutorial)
    add_dependencies(app_frontend_tests vellumar_tutorial)
endif()
target_link_libraries(app_frontend_tests PRIVATE vellumar_frontend vellumar_test_support GTest::gtest_main Qt6::Test)
# The environment goes through `env`: a list of two variables in the discovered tests'
# ENVIRONMENT property is split, and the second is read as a property's name.
set_target_properties(app_frontend_tests PROPERTIES
    CROSSCOMPILING_EMULATOR "env;QT_QPA_PLATFORM=offscreen;ALSOFT_DRIVERS=null")
gtest_discover_tests(app_frontend_tests DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 120)
# On a session bus of its own with the accessibility bus on, as many desktops keep it: the
# cases that set the desktop's screen-reader flag (they skip themselves elsewhere).
add_test(NAME app_frontend_accessibility_bus
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/with_accessibility_bus.sh
                 $<TARGET_FILE:app_frontend_tests> --gtest_filter=DesktopServicesTest.WithTheBusOn*)
set_tests_properties(app_frontend_accessibility_bus PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ALSOFT_DRIVERS=null"
    SKIP_RETURN_CODE 77
    TIMEOUT 120)
