find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(dialogs_frontend_tests
    ${CMAKE_CURRENT_LIST_DIR}/gen_dialog_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/keyboard_grab_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/spoken_dialogs_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/select_list_widget_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/select_list_program_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/every_list_speaks_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/every_dialog_speaks_test.cpp
)
add_dependencies(dialogs_frontend_tests vellumar_database) # the options screen reads it
target_compile_definitions(dialogs_frontend_tests PRIVATE
    VELLUMAR_PROGRAM_DIR="${VELLUMAR_PROGRAM_DIR}")
target_link_libraries(dialogs_frontend_tests PRIVATE vellumar_frontend vellumar_test_support GTest::gtest
    Qt6::Test)
gtest_discover_tests(dialogs_frontend_tests DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
