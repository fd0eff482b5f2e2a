# The real vellumar-server with real TLS clients, the HTTP download against a local web
# server, two programs playing together, and the account screens in the dialog window.
find_package(Qt6 REQUIRED COMPONENTS Network Test)
add_executable(net_frontend_tests
    ${CMAKE_CURRENT_LIST_DIR}/server_session_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/http_download_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/network_play_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/account_window_test.cpp
)
target_link_libraries(net_frontend_tests PRIVATE vellumar_frontend vellumar_test_support
    Qt6::Network Qt6::Test GTest::gtest)
target_compile_definitions(net_frontend_tests PRIVATE
    VELLUMAR_SERVER_PATH="$<TARGET_FILE:vellumar-server>")
add_dependencies(net_frontend_tests vellumar-server)
gtest_discover_tests(net_frontend_tests DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
