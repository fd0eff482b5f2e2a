# The player test: the real programs on a virtual screen, played by keys and heard through
# a private speech-dispatcher (tests/player/harness.sh). One CTest test a scenario; each
# starts its own screen, window manager and speech server, so two can run side by side:
# the scenarios take turns on two slots, beside the other tests.
set(VELLUMAR_PLAYER_SCENARIOS
    first_start
    main_menu
    options_list
    new_game
    unit_report
    unit_moved_by_keys
    quick_keys
    period_waits_for_the_player
    save_and_load
    builder_land
    point_tool_step
)
# Each file of scenarios/ adds the scenarios it defines (a function named scenario_NAME).
file(GLOB scenario_parts CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/scenarios/*.sh)
foreach(part IN LISTS scenario_parts)
    file(STRINGS ${part} definitions REGEX "^scenario_[a-z0-9_]+\\(\\)")
    foreach(definition IN LISTS definitions)
        string(REGEX REPLACE "^scenario_([a-z0-9_]+).*" "\\1" name "${definition}")
        list(APPEND VELLUMAR_PLAYER_SCENARIOS ${name})
    endforeach()
endforeach()
set(slot 0)
foreach(scenario IN LISTS VELLUMAR_PLAYER_SCENARIOS)
    add_test(NAME player_${scenario}
             COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/scenarios.sh ${scenario})
    set_tests_properties(player_${scenario} PROPERTIES
        ENVIRONMENT "VELLUMAR=$<TARGET_FILE:vellumar>;VELLUMAR_POINTS=$<TARGET_FILE:vellumar-points>;VELLUMAR_SERVER=$<TARGET_FILE:vellumar-server>"
        RESOURCE_LOCK vellumar_player_${slot}
        LABELS player
        TIMEOUT 300)
    math(EXPR slot "(${slot} + 1) % 2")
endforeach()
# Some thirty periods of a game take their minutes on top of the start.
set_tests_properties(player_enemy_city_taken PROPERTIES TIMEOUT 600)
# Some hundred and fifty questions of the toolbox, each heard before its key.
set_tests_properties(player_toolbox_rule_set PROPERTIES TIMEOUT 600)
# Two players through a whole network game, with minutes of waiting for the periods, an
# idle player and a server restart: two programs and a server, so it takes both slots.
set_tests_properties(player_two_players PROPERTIES TIMEOUT 1800
    RESOURCE_LOCK "vellumar_player_0;vellumar_player_1")
# The map built by keys, then a few periods played on it.
set_tests_properties(player_whole_game_won PROPERTIES TIMEOUT 420)
# Three players, two periods that run out (one held by the host's chat box): three programs
# and a server take both slots.
set_tests_properties(player_three_players_time_out PROPERTIES TIMEOUT 1200
    RESOURCE_LOCK "vellumar_player_0;vellumar_player_1")
# A joiner's account logged in from a second program, and one period that runs out: two
# players, the second program and a server take both slots.
set_tests_properties(player_relogin PROPERTIES TIMEOUT 900
    RESOURCE_LOCK "vellumar_player_0;vellumar_player_1")
# Three players, a city taken, the host's game reloaded and both joiners back: three
# programs and a server take both slots.
set_tests_properties(player_reload_after_capture PROPERTIES TIMEOUT 900
    RESOURCE_LOCK "vellumar_player_0;vellumar_player_1")
# The network games mostly wait out their periods: started first, they wait beside the
# other tests instead of after them, where nothing else would be left to run.
set_tests_properties(player_two_players player_three_players_time_out player_relogin
    player_reload_after_capture PROPERTIES COST 100000)
