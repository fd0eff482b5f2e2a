find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(dialogs_frontend_tests ${CMAKE_CURRENT_LIST_DIR}/spoken_dialogs_test.cpp)
target_link_libraries(dialogs_frontend_tests PRIVATE vellumar_frontend GTest::gtest Qt6::Test)
gtest_discover_tests(dialogs_frontend_tests DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
