# The player test: the real programs on a virtual screen, played by keys and heard through
# a private speech-dispatcher (tests/player/harness.sh). One CTest test a scenario; each
# starts its own screen, window manager and speech server, so several can run side by side.
# They share a few player slots (a resource of CTest, in player-slots.json of the build
# folder, which scripts/test.sh hands to ctest), beside the other tests: a scenario spends
# most of its time waiting for the program to speak, and a slot bounds how many programs
# answer keys at once on a loaded machine.
set(VELLUMAR_PLAYER_SLOTS 3)
file(WRITE ${CMAKE_BINARY_DIR}/player-slots.json
     "{\"version\": {\"major\": 1, \"minor\": 0},\n"
     " \"local\": [{\"player\": [{\"id\": \"screens\", \"slots\": ${VELLUMAR_PLAYER_SLOTS}}]}]}\n")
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
# The scenarios start before the other tests (a higher cost), so that the quick tests fill
# the time the scenarios spend waiting instead of the scenarios running alone at the end.
foreach(scenario IN LISTS VELLUMAR_PLAYER_SCENARIOS)
    add_test(NAME player_${scenario}
             COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/scenarios.sh ${scenario})
    set_tests_properties(player_${scenario} PROPERTIES
        ENVIRONMENT "VELLUMAR=$<TARGET_FILE:vellumar>;VELLUMAR_POINTS=$<TARGET_FILE:vellumar-points>;VELLUMAR_SERVER=$<TARGET_FILE:vellumar-server>"
        RESOURCE_GROUPS player:1
        COST 1000
        LABELS player
        TIMEOUT 300)
endforeach()
# Some thirty periods of a game take their minutes on top of the start.
set_tests_properties(player_enemy_city_taken PROPERTIES TIMEOUT 600)
# Some hundred and fifty questions of the toolbox, each heard before its key.
set_tests_properties(player_toolbox_rule_set PROPERTIES TIMEOUT 600)
# Two players through a whole network game, with minutes of waiting for the periods, an
# idle player and a server restart: two programs and a server, so it takes two slots.
set_tests_properties(player_two_players PROPERTIES TIMEOUT 1800 RESOURCE_GROUPS player:2)
# The map built by keys, then a few periods played on it.
set_tests_properties(player_whole_game_won PROPERTIES TIMEOUT 420)
# Three players, two periods that run out (one held by the host's chat box): three programs
# and a server take two slots.
set_tests_properties(player_three_players_time_out PROPERTIES TIMEOUT 1200
    RESOURCE_GROUPS player:2)
# A joiner's account logged in from a second program, and one period that runs out: two
# players, the second program and a server take two slots.
set_tests_properties(player_relogin PROPERTIES TIMEOUT 900 RESOURCE_GROUPS player:2)
# Three players, a city taken, the host's game reloaded and both joiners back: three
# programs and a server take two slots.
set_tests_properties(player_reload_after_capture PROPERTIES TIMEOUT 900
    RESOURCE_GROUPS player:2)
# Three players, the server stopped and started twice as a period opens: three programs and
# a server take two slots.
set_tests_properties(player_server_restart_as_a_period_opens PROPERTIES TIMEOUT 900
    RESOURCE_GROUPS player:2)
# The network games mostly wait out their periods: started first of all, they wait beside
# the other tests instead of after them, where nothing else would be left to run.
set_tests_properties(player_two_players player_three_players_time_out player_relogin
    player_reload_after_capture player_server_restart_as_a_period_opens PROPERTIES COST 100000)
