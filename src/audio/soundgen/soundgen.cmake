# The default sounds: our own generator synthesizes them at build time and packs them into
# the program folder (default.sp, VlrTheme.mp3, screenQuery.wav, sounds.ini).
add_executable(vellumar-soundgen
    ${CMAKE_CURRENT_LIST_DIR}/soundgen_combat_sounds.cpp
    ${CMAKE_CURRENT_LIST_DIR}/soundgen_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/soundgen_sounds.cpp
    ${CMAKE_CURRENT_LIST_DIR}/soundgen_synth.cpp
)
target_include_directories(vellumar-soundgen PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(vellumar-soundgen PRIVATE vellumar_core PkgConfig::VELLUMAR_SOUND)
set(VELLUMAR_DEFAULT_SOUNDS
    ${VELLUMAR_PROGRAM_DIR}/default.sp
    ${VELLUMAR_PROGRAM_DIR}/VlrTheme.mp3
    ${VELLUMAR_PROGRAM_DIR}/screenQuery.wav
    ${VELLUMAR_PROGRAM_DIR}/sounds.ini)
add_custom_command(
    OUTPUT ${VELLUMAR_DEFAULT_SOUNDS}
    COMMAND vellumar-soundgen ${CMAKE_BINARY_DIR}/soundgen ${VELLUMAR_PROGRAM_DIR}
    DEPENDS vellumar-soundgen
    COMMENT "Synthesizing the default sounds"
    VERBATIM)
add_custom_target(vellumar_default_sounds ALL DEPENDS ${VELLUMAR_DEFAULT_SOUNDS})

# Compiled alone in a unity build: names of their own clash with other files'.
vellumar_compile_alone(vellumar-soundgen ${CMAKE_CURRENT_LIST_DIR}/soundgen_sounds.cpp)
