target_sources(vellumar_frontend PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/desktop_program.cpp
    ${CMAKE_CURRENT_LIST_DIR}/desktop_services.cpp
    ${CMAKE_CURRENT_LIST_DIR}/main_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/message_log.cpp
    ${CMAKE_CURRENT_LIST_DIR}/new_game_wizard_desk.cpp
    ${CMAKE_CURRENT_LIST_DIR}/program_screens.cpp
)
set_target_properties(vellumar_frontend PROPERTIES AUTOMOC ON)
