target_sources(vellumar_frontend PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/desktop_services.cpp
    ${CMAKE_CURRENT_LIST_DIR}/main_window.cpp
)
set_target_properties(vellumar_frontend PROPERTIES AUTOMOC ON)
