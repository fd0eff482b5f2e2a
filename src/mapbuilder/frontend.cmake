# Front-end sources of the map builder: its dialogs and windows.
file(GLOB mapbuilder_qt_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/qt/*.cpp)
target_sources(vellumar_frontend PRIVATE ${mapbuilder_qt_sources})
