/*
 * Turns the game's map settings and player records into a description of a form, has the desktop
 * show it, and writes the accepted answers back into the same fields. MapBuildConfigDialog drives
 * this: it builds the form with MapConfigFormFor, waits on the ShowMapConfig hook and passes the
 * result to StoreMapConfig. The form goes out as a list of controls but comes back as numbered
 * result slots, so a change to the controls must be matched in the reading code. Both directions
 * also depend on whether the rules list valid factions.
 */
#include "mapbuilder/map_config.h"

#include <string>

#include "app/program.h"
#include "reports/cell_report.h"
#include "world/game.h"

namespace vellumar::mapbuilder {

namespace {

constexpr int kFirstPlayerSlot = 6; // result slot 6 + p holds player p's answer
constexpr double kSettleSeconds = 0.1;

MapConfigControl Control(MapConfigControl::Kind kind, std::string caption = {}) {
    MapConfigControl control;
    control.kind = kind;
    control.caption = std::move(caption);
    return control;
}

MapConfigControl Label(std::string caption) {
    return Control(MapConfigControl::Label, std::move(caption));
}

MapConfigControl Check(std::string caption, int16_t value, bool beside = false) {
    MapConfigControl control = Control(MapConfigControl::CheckBox, std::move(caption));
    control.value = value;
    control.besidePrevious = beside;
    return control;
}

MapConfigControl Box(MapConfigControl::Kind kind, std::string text) {
    MapConfigControl control = Control(kind);
    control.text = std::move(text);
    return control;
}

// Player p's answer: the name, "|", the check box ("1" or "0") and, with factions, "|" and
// the faction. Read from the right, so a "|" typed into the name stays part of the name.
struct PlayerAnswer {
    std::string name;
    int16_t knowsMap = 0;
    // Stays unset when the rules have no factions or the text has no bar; the stored faction is
    // then kept.
    std::optional<std::string> faction;
};

// With factions, "A|B|1|Red" first gives up "Red", then "1", which leaves the name "A|B" and
// knowsMap -1. The faction must come off first, or it would be compared with "1" in place of the
// check box.
PlayerAnswer SplitPlayerAnswer(std::string text, bool factions) {
    PlayerAnswer answer;
    if (factions) {
        const size_t bar = text.rfind('|');
        if (bar != std::string::npos) {
            answer.faction = text.substr(bar + 1);
            text.resize(bar);
        }
    }
    const size_t bar = text.rfind('|');
    if (bar == std::string::npos) {
        answer.name = text;
        return answer;
    }
    answer.knowsMap = text.substr(bar + 1) == "1" ? -1 : 0;
    answer.name = text.substr(0, bar);
    return answer;
}

} // namespace

MapConfigForm MapConfigFormFor(const Game& game) {
    const GeneralGameData& wide = game.GameWide;
    const auto& factions = game.Rules.General.ValidFactions;
    MapConfigForm form;
    form.title = kMapConfigTitle;
    form.playerCount = game.PlayerCount;
    form.factions = !factions.empty();
    auto& controls = form.controls;
    controls.push_back(Label("Enter an optional password to secure the map"));
    controls.push_back(Box(MapConfigControl::PasswordBox, wide.MapPassword));
    controls.push_back(Check("Should the game add additional free cities?", wide.ExtraFreeCities));
    controls.push_back(
        Check("Will there be optional initial unit placement?", wide.InitialPlacement, true));
    controls.push_back(Label("Enter an optional map introduction message"));
    controls.push_back(Box(MapConfigControl::MultiLineBox, wide.MapIntroText));
    for (int16_t p = 1; p <= game.PlayerCount && p <= kMaxPlayers; ++p) {
        const PlayerRecord& player = game.Players[p];
        controls.push_back(Label("Player " + std::to_string(p) + " setup. Player's name"));
        controls.push_back(Box(MapConfigControl::TextBox, player.PlayerName));
        controls.push_back(Check("Does this player know the entire map?", player.KnowsEntireMap));
        if (factions.empty()) continue;
        controls.push_back(Label("Faction"));
        MapConfigControl list = Control(MapConfigControl::FactionList, "Faction");
        list.choices = factions;
        // A stored faction that the rules do not list matches nothing, so selected stays -1.
        for (size_t i = 0; i < factions.size(); ++i)
            if (factions[i] == player.FactionName) list.selected = static_cast<int>(i);
        controls.push_back(std::move(list));
    }
    return form;
}

// Returns false before touching the game unless button 1 was pressed, so a cancelled form changes
// nothing.
bool StoreMapConfig(Game& game, const dialogs::GenDialogResult& result) {
    if (result.PressedButton != 1) return false;
    GeneralGameData& wide = game.GameWide;
    // Slots 1 to 4 follow the form's four shared inputs in order, labels not counted.
    wide.MapPassword = result.Text(1);
    wide.ExtraFreeCities = static_cast<int16_t>(result.Number(2));
    wide.InitialPlacement = static_cast<int16_t>(result.Number(3));
    wide.MapIntroText = result.Text(4);
    const bool factions = !game.Rules.General.ValidFactions.empty();
    for (int16_t p = 1; p <= game.PlayerCount && p <= kMaxPlayers; ++p) {
        const int slot = kFirstPlayerSlot + p;
        // An empty slot keeps the player's record as it was. A blank name is different: "|0" is
        // not empty, so it stores an empty name.
        if (slot >= dialogs::kResultSlots || result.IsEmpty(slot)) continue;
        PlayerAnswer answer = SplitPlayerAnswer(result.Text(slot), factions);
        PlayerRecord& player = game.Players[p];
        player.PlayerName = std::move(answer.name);
        player.KnowsEntireMap = answer.knowsMap;
        if (answer.faction) player.FactionName = std::move(*answer.faction);
    }
    return true;
}

// Returns 0 when the answers were stored and also when the form was refused, so 0 alone does not
// prove a change. Returns -1 on cancel or when no hook is set; only the cancel speaks the cursor's
// place.
int16_t MapBuildConfigDialog(BuilderRun& run) {
    Game& game = run.game;
    game.services.PauseWithInterrupt(kSettleSeconds, true, true, true);
    const auto& show = run.state.Hooks.ShowMapConfig;
    if (!show) return -1;
    const std::optional<dialogs::GenDialogResult> result = show(MapConfigFormFor(game));
    if (!result) return 0; // another dialog holds the screen: refused with a beep
    if (StoreMapConfig(game, *result)) return 0;
    // Cancelled: the map is open behind the form, and the player hears where he is on it.
    SayCursorPlace(game);
    return -1;
}

} // namespace vellumar::mapbuilder
