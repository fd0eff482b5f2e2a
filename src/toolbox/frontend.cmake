# Front-end sources of the toolbox: the desktop's file chooser, clipboard and sound-pack
# creator behind the toolbox's host (Qt Widgets).
target_sources(vellumar_frontend PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/desktop_toolbox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/desktop_toolbox.h
)
