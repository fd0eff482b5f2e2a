find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(app_frontend_tests
    ${CMAKE_CURRENT_LIST_DIR}/desktop_services_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/main_window_test.cpp
)
target_link_libraries(app_frontend_tests PRIVATE vellumar_frontend GTest::gtest_main Qt6::Test)
gtest_discover_tests(app_frontend_tests DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ALSOFT_DRIVERS=null" TIMEOUT 120)
