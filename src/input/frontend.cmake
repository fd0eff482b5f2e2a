# Front-end sources: the game's key codes from Qt key events, the keyboard's doors on the
# desktop, and the visual map box.
target_sources(vellumar_frontend PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/keyboard_desk.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qt_keys.cpp
    ${CMAKE_CURRENT_LIST_DIR}/visual_map.cpp
    ${CMAKE_CURRENT_LIST_DIR}/visual_map.h
)
set_target_properties(vellumar_frontend PROPERTIES AUTOMOC ON)

# Compiled alone in a unity build: names of their own clash with other files'.
vellumar_compile_alone(vellumar_frontend ${CMAKE_CURRENT_LIST_DIR}/visual_map.cpp)
