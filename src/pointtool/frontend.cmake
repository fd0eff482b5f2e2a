# Front-end sources of the point-of-interest tool, and its program vellumar-points.
target_sources(vellumar_frontend PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/point_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/user_data_folder.cpp
)
add_executable(vellumar-points ${CMAKE_CURRENT_LIST_DIR}/points_main.cpp)
target_link_libraries(vellumar-points PRIVATE vellumar_frontend)
target_compile_definitions(vellumar-points PRIVATE VELLUMAR_PROGRAM_DIR="${VELLUMAR_PROGRAM_DIR}")
