# The whole program by ear: the real program offscreen with a recorder of what is said and
# the real sound engine on OpenAL Soft's file-writing backend, step by step from start-up to
# two players on a local vellumar-server.
find_package(Qt6 REQUIRED COMPONENTS Network Test)
add_executable(e2e_frontend_tests
    ${CMAKE_CURRENT_LIST_DIR}/ear_services.cpp
    ${CMAKE_CURRENT_LIST_DIR}/two_players_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/whole_program_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/audio/sound_test_device.cpp
)
target_compile_definitions(e2e_frontend_tests PRIVATE VELLUMAR_PROGRAM_DIR="${VELLUMAR_PROGRAM_DIR}"
    VELLUMAR_SERVER_PATH="$<TARGET_FILE:vellumar-server>")
add_dependencies(e2e_frontend_tests vellumar-server vellumar_default_sounds)
# The program folder as start-up reads it: rule sets, tutorial game, names database.
foreach(program_files IN ITEMS vellumar_rule_sets vellumar_tutorial vellumar_database)
    if(TARGET ${program_files})
        add_dependencies(e2e_frontend_tests ${program_files})
    endif()
endforeach()
target_link_libraries(e2e_frontend_tests PRIVATE vellumar_frontend vellumar_test_support
    Qt6::Network Qt6::Test GTest::gtest_main)
gtest_discover_tests(e2e_frontend_tests DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 180)
