# Front-end sources of the network subsystem: the TLS socket of the server connection and
# the HTTP download's socket (Qt Network).
find_package(Qt6 REQUIRED COMPONENTS Network)
target_sources(vellumar_frontend PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/qt_connection.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qt_http_transport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/network_wiring.cpp
    ${CMAKE_CURRENT_LIST_DIR}/account_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/release_check_desk.cpp
)
target_link_libraries(vellumar_frontend PUBLIC Qt6::Network)
set_target_properties(vellumar_frontend PROPERTIES AUTOMOC ON)
