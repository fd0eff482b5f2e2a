# Front-end sources: the dialog window and the spoken questions (Qt Widgets).
target_sources(vellumar_frontend PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/dialog_modality.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_modality.h
    ${CMAKE_CURRENT_LIST_DIR}/dialog_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_window.h
    ${CMAKE_CURRENT_LIST_DIR}/file_chooser_desk.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gen_dialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gen_dialog.h
    ${CMAKE_CURRENT_LIST_DIR}/keyboard_grab.cpp
    ${CMAKE_CURRENT_LIST_DIR}/keyboard_grab.h
    ${CMAKE_CURRENT_LIST_DIR}/select_list_desk.cpp
    ${CMAKE_CURRENT_LIST_DIR}/select_list_desk.h
    ${CMAKE_CURRENT_LIST_DIR}/select_list_widget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/select_list_widget.h
    ${CMAKE_CURRENT_LIST_DIR}/spoken_dialogs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/spoken_dialogs.h
    ${CMAKE_CURRENT_LIST_DIR}/text_box_accessible.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_box_accessible.h
)
set_target_properties(vellumar_frontend PROPERTIES AUTOMOC ON)

# Compiled alone in a unity build: names of their own clash with other files'.
vellumar_compile_alone(vellumar_frontend ${CMAKE_CURRENT_LIST_DIR}/dialog_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gen_dialog.cpp)

# The window system's names of its own messages (the desktop's close) are looked up through
# its library, beside the toolkit.
find_library(VELLUMAR_XCB_LIBRARY xcb)
if(VELLUMAR_XCB_LIBRARY)
    target_link_libraries(vellumar_frontend PRIVATE ${VELLUMAR_XCB_LIBRARY})
endif()
