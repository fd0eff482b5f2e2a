// One game: every table and single value of the game state. Two games can live side by
// side; nothing of a game lives outside this object.
#pragma once

#include <cstdint>

#include "ai/computer_state.h"
#include "app/game_options.h"
#include "app/play_time.h"
#include "audio/announce.h"
#include "audio/cue_state.h"
#include "combat/combat_state.h"
#include "combat/end_of_period.h"
#include "combat/loss_counts.h"
#include "combat/production_state.h"
#include "gamestate/general_game_data.h"
#include "gamestate/rule_set_index.h"
#include "input/order_key_state.h"
#include "input/saved_places.h"
#include "movement/move_queue.h"
#include "movement/movement_state.h"
#include "movement/tick_state.h"
#include "reports/report_state.h"
#include "world/cell.h"
#include "world/map.h"
#include "world/map_rules_state.h"
#include "world/players.h"
#include "world/random.h"
#include "world/rule_set.h"
#include "world/services.h"
#include "world/unit_table.h"
#include "world/unit_type.h"
#include "world/units_on_map_state.h"

namespace vellumar {

struct Game {
    // A game with settings of its own (tests, tools) or with the program's settings.
    explicit Game(Services& services, uint32_t seed = 1)
        : services(services), Options(ownOptions_), random(seed) {}
    Game(Services& services, GameOptions& options, uint32_t seed = 1)
        : services(services), Options(options), random(seed) {}
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

  private:
    GameOptions ownOptions_;

  public:
    Services& services;
    GameOptions& Options; // the program's settings: read here, owned by the application
    Random random;

    RuleSet Rules;
    UnitTypeCounters TypeCounters{};
    UnitTable Units;
    MapGrid Map;
    PlayerTable Players{};
    PlayerAreaTable PlayerAreas{};
    int16_t PlayerCount = 0;

    // State of the other subsystems: one member each, declared in the subsystem's own
    // header (add a line here and its include above; keep the rest of the state there).
    MapRulesState MapRules;
    SoundCueState Cues;
    AnnouncementState Announcements;
    RuleSetIndex RuleIndex;   // city types and display order of the rule set in force
    MovementState Movement;   // path pool, move queue and the state of a unit's step
    GeneralGameData GameWide; // game-wide settings and the file state (format version, map mode)
    ComputerPlayerState Computer; // what the computer players keep between turns
    SavedPlaceTable Places;       // the digit keys' and the named places
    PlayTimeState PlayTime;       // seconds played per player
    LossCounts Losses;            // units removed from the game, own and others'
    CombatState Combat;           // the running combat action, the combat history
    UnitsOnMapState UnitsOnMap;   // names, alerts, entry refusal of the units on the map
    MoveQueueState Queue;         // the local player's units in the order they get moves
    TickState Tick;               // the movement tick: guard, notices, focus hand-over
    ProductionState Production;   // map changes by engineering works this period
    PeriodState Period;           // the end of a period and the computer players' period
    ReportState Reports;          // the reports' debug view and the unit-list request
    OrderKeyState OrderKeys;      // the two-step order waiting for T, the last Tab

    int16_t BuiltMapGame = 0;     // -1: the game is played on a map made in the map builder
    int16_t MapBuilderMode = 0;   // -1: a map is open for editing in the map builder
    int16_t MapBuilderActive = 0; // -1: the map builder owns the keyboard

    int16_t TurnNumber = 0;
    int16_t LocalPlayer = 1;
    int16_t SelectedUnit = 0;
    CellCoord MapCursor{1, 1};

    // The type definition of a unit; entry 0 (an undefined type) for a free or bad slot.
    const UnitTypeDefinition& TypeOf(int unit) const {
        return Rules.Type(Units.IsValidSlot(unit) ? Units.UnitType[unit] : 0);
    }
    float Rnd() { return random.Rnd(); }
};

// The same distance between the cells of two units; 0 when either is not a slot.
int16_t UnitDistance(const Game& game, int16_t a, int16_t b);

// Sets ActionsPerTurn of every type to the larger of its Moves and MaxBombards; called
// whenever unit types are loaded or compiled.
void SetActionsPerTurn(Game& game);

} // namespace vellumar
