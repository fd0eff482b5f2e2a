# Speech engines: speech-dispatcher (the screen reader's speech server) and eSpeak NG.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SPEECHD REQUIRED IMPORTED_TARGET speech-dispatcher)
pkg_check_modules(ESPEAK_NG REQUIRED IMPORTED_TARGET espeak-ng)
target_sources(vellumar_frontend PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/speech_dispatcher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/speech_engines.cpp
    ${CMAKE_CURRENT_LIST_DIR}/speech_espeak.cpp
)
target_link_libraries(vellumar_frontend PUBLIC PkgConfig::SPEECHD PkgConfig::ESPEAK_NG)

# Sound: the engine, its streams and the OGG library over OpenAL Soft and libsndfile.
pkg_check_modules(VELLUMAR_SOUND REQUIRED IMPORTED_TARGET openal sndfile)
target_sources(vellumar_frontend PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ogg_library.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound_engine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stream_player.cpp
)
target_link_libraries(vellumar_frontend PUBLIC PkgConfig::VELLUMAR_SOUND)
# Our own default sounds, synthesized at build time into the program folder.
include(${CMAKE_CURRENT_LIST_DIR}/soundgen/soundgen.cmake)
