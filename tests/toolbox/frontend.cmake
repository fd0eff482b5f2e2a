# The toolbox's desktop side (QClipboard, the menus in the real list widget) joins the
# menus' front-end test program.
target_sources(menus_frontend_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/desktop_toolbox_test.cpp)
