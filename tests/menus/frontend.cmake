find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(menus_frontend_tests ${CMAKE_CURRENT_LIST_DIR}/menu_widget_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/every_menu_speaks_test.cpp)
target_link_libraries(menus_frontend_tests PRIVATE vellumar_frontend vellumar_test_support
                                                   GTest::gtest Qt6::Test)
target_compile_definitions(menus_frontend_tests PRIVATE
    VELLUMAR_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
gtest_discover_tests(menus_frontend_tests DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# Compiled alone in a unity build: names of their own clash with other files'.
vellumar_compile_alone(menus_frontend_tests ${CMAKE_CURRENT_LIST_DIR}/every_menu_speaks_test.cpp)
