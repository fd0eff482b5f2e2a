# Front-end sources of the menus: the list box the engine shows menus in (Qt Widgets).
target_sources(vellumar_frontend PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/menu_list_widget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/menu_list_widget.h
)
set_target_properties(vellumar_frontend PROPERTIES AUTOMOC ON)
