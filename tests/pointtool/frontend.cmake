find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(pointtool_frontend_tests ${CMAKE_CURRENT_LIST_DIR}/point_window_test.cpp)
target_link_libraries(pointtool_frontend_tests PRIVATE vellumar_frontend vellumar_test_support
                                                       GTest::gtest_main Qt6::Test)
target_compile_definitions(pointtool_frontend_tests PRIVATE
    VELLUMAR_PROGRAM_DIR="${VELLUMAR_PROGRAM_DIR}")
gtest_discover_tests(pointtool_frontend_tests DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
