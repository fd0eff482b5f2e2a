target_sources(vellumar_frontend PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/desktop_app.cpp
    ${CMAKE_CURRENT_LIST_DIR}/desktop_program.cpp
    ${CMAKE_CURRENT_LIST_DIR}/desktop_services.cpp
    ${CMAKE_CURRENT_LIST_DIR}/hand_over_wiring.cpp
    ${CMAKE_CURRENT_LIST_DIR}/key_burst.cpp
    ${CMAKE_CURRENT_LIST_DIR}/main_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/message_log.cpp
    ${CMAKE_CURRENT_LIST_DIR}/new_game_wizard_desk.cpp
    ${CMAKE_CURRENT_LIST_DIR}/program_screens.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screen_reader_status.cpp
)
find_package(Qt6 REQUIRED COMPONENTS DBus)
target_link_libraries(vellumar_frontend PUBLIC Qt6::DBus)
set_target_properties(vellumar_frontend PROPERTIES AUTOMOC ON)

# Compiled alone in a unity build: names of their own clash with other files'.
vellumar_compile_alone(vellumar_frontend ${CMAKE_CURRENT_LIST_DIR}/desktop_program.cpp
    ${CMAKE_CURRENT_LIST_DIR}/new_game_wizard_desk.cpp)
