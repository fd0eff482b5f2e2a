# Front-end tests of this subsystem.

# Sound: the engine really plays, on OpenAL Soft's file-writing backend (no audio device).
add_executable(sound_engine_tests
    ${CMAKE_CURRENT_LIST_DIR}/sound_engine_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound_default_pack_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound_test_device.cpp
)
target_link_libraries(sound_engine_tests PRIVATE vellumar_frontend GTest::gtest_main)
target_compile_definitions(sound_engine_tests PRIVATE
    VELLUMAR_PROGRAM_DIR="${VELLUMAR_PROGRAM_DIR}")
add_dependencies(sound_engine_tests vellumar_default_sounds)
gtest_discover_tests(sound_engine_tests DISCOVERY_MODE PRE_TEST)

# Speech engines: a real speech-dispatcher started by the test, eSpeak NG into a buffer,
# and a machine with neither. Each program keeps eSpeak NG's one start-up to itself.
foreach(speech_test IN ITEMS speech_dispatcher speech_espeak speech_no_engine)
    add_executable(${speech_test}_tests
        ${CMAKE_CURRENT_LIST_DIR}/${speech_test}_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/speech_server.cpp
    )
    target_link_libraries(${speech_test}_tests PRIVATE
        vellumar_frontend vellumar_test_support GTest::gtest_main)
    gtest_discover_tests(${speech_test}_tests DISCOVERY_MODE PRE_TEST)
endforeach()
