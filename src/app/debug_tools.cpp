/*
 * Writes debug text to files and puts test units on the map. InstallDebugFiles connects two hooks
 * of the game's announcements to WriteDebugLog and TraceUnitMove, which do nothing while the debug
 * switch is 0 and otherwise open their file anew for each entry and append to it. DebugCreateUnits
 * does not look at that switch: it collects the type, owner, count and radar choice first, and
 * only then changes the map.
 */
#include "app/debug_tools.h"

#include <charconv>
#include <fstream>

#include "ai/missions.h"
#include "combat/production_menu.h"
#include "movement/status_flags.h"
#include "world/cell_occupants.h"
#include "world/regions.h"
#include "world/sightings.h"
#include "world/unit_creation.h"
#include "world/unit_naming.h"

namespace vellumar {

namespace {

constexpr int16_t kOptionalRadar = 1, kFittedRadar = 2;

// A name that stays one file name in its folder.
std::string SafeFileName(std::string_view name) {
    std::string safe;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // A dot is replaced only next to another dot: "v1.5" stays as it is, while "a..b" becomes
        // "a__b".
        const bool dots = c == '.' && ((i + 1 < name.size() && name[i + 1] == '.') ||
                                       (i > 0 && name[i - 1] == '.'));
        // The cast to unsigned keeps bytes of 128 and above, as in UTF-8 names, from comparing as
        // negative and being replaced like control characters.
        safe += c == '/' || c == '\\' || dots || static_cast<unsigned char>(c) < 32 ? '_' : c;
    }
    return safe;
}

// The whole text must be one number that fits an int: "12" passes, while "", " 12", "+12" and
// "12a" fail. The value may be changed even on failure, as "12a" stores 12, so callers use it only
// after true.
bool ParseNumber(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && ptr == end && !text.empty();
}

} // namespace

void WriteDebugLog(const Game& game, const std::filesystem::path& dataFolder,
                   std::string_view text) {
    if (game.UnitsOnMap.DebugSwitch == 0) return;
    // Binary mode writes the "\r\n" exactly as given on every platform.
    std::ofstream out(dataFolder / "debug.txt", std::ios::app | std::ios::binary);
    out << '"' << text << "\"\r\n";
}

std::filesystem::path TraceFilePath(const Game& game, const std::filesystem::path& dataFolder,
                                    int16_t unit) {
    // Slot 0 is refused even if the table accepts it, since 0 stands for "no unit" here, as in
    // CreateUnit's result.
    if (!game.Units.IsValidSlot(unit) || unit < 1) return {};
    return dataFolder / "debug" /
           (SafeFileName(game.TypeOf(unit).Name) + " " + std::to_string(unit) + ".txt");
}

void TraceUnitMove(const Game& game, const std::filesystem::path& dataFolder, int16_t unit,
                   std::string_view text) {
    if (game.UnitsOnMap.DebugSwitch == 0) return;
    const std::filesystem::path path = TraceFilePath(game, dataFolder, unit);
    // The "debug" folder is not made here, so units are traced only if it already exists.
    if (path.empty() || !std::filesystem::is_directory(path.parent_path())) return;
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (!out) return;
    const CellCoord at = game.Units.Position[unit];
    const std::string turn = std::to_string(game.TurnNumber);
    // "TT" gives a single line: a unit at 10, 20 on turn 7 writes "10, 20. moving time 7". Other
    // texts give two lines, the mission with the text and then the type with its place.
    if (text == "TT") {
        out << at.x << ", " << at.y << ". moving time " << turn << "\r\n";
        return;
    }
    out << MissionName(game.Units.Mission[unit]) << " " << text << "\r\n";
    out << game.TypeOf(unit).Name << " at " << at.x << ", " << at.y << " move " << turn << "\r\n";
}

void InstallDebugFiles(Game& game, const std::filesystem::path& dataFolder) {
    // The hooks hold the game by reference and the folder by copy, so the game must stay at its
    // address while they are in use.
    game.Announcements.WriteDebugLog = [&game, dataFolder](std::string_view text) {
        WriteDebugLog(game, dataFolder, text);
    };
    game.Announcements.TraceUnitMove = [&game, dataFolder](int16_t unit, std::string_view text) {
        TraceUnitMove(game, dataFolder, unit, text);
    };
}

void DebugCreateUnits(Game& game) {
    const CellCoord cursor = game.MapCursor;
    if (!game.Map.OnMap(cursor.x, cursor.y)) return;
    // Read before anything is created: this unit supplies the owner and is the one each new unit
    // is compared with below.
    const int16_t shown = game.Map.At(cursor).TopUnit;
    const int16_t type = ProductionMenu(game, game.LocalPlayer, "p:Select unit type to create", 0);
    if (!game.Rules.IsType(type)) return;
    int owner = 0;
    // An allied unit under the cursor passes on its owner without a question; otherwise the number
    // is asked for and must be a player index.
    if (game.Units.IsUnit(shown) && game.TypeOf(shown).NoAllegiance == 0) {
        owner = game.Units.Owner[shown];
    } else if (!ParseNumber(game.services.InputBox2("Player Number", "player", "2", "null"),
                            owner) ||
               !IsPlayerIndex(owner)) {
        game.services.Say("The player number must be 0 to 5.", 0);
        return;
    }
    int count = 1;
    const UnitTypeDefinition& def = game.Rules.Type(type);
    // The count is asked for only if the cell is occupied or the type can share a cell. In the
    // remaining case, an empty cell and a type that cannot share, one unit is made.
    if ((shown != 0 || def.CanShareCell != 0) &&
        (!ParseNumber(game.services.InputBox2("Number of units", "Count", "1", "null"), count) ||
         count < 1 || count > kMaxDebugUnits)) {
        game.services.Say(
            "The number of units must be 1 to " + std::to_string(kMaxDebugUnits) + ".", 0);
        return;
    }
    // A fitted radar needs no question, an optional one is asked about once for the whole batch,
    // and other values mean none.
    bool radar = def.HasRadar == kFittedRadar;
    if (def.HasRadar == kOptionalRadar)
        radar = game.services.MsgBox2("Radar?", kMsgBoxYesNo, "Radar", -1) == kAnswerYes;
    for (int n = 0; n < count; ++n) {
        const int16_t unit =
            CreateUnit(game, type, static_cast<int16_t>(owner), cursor.x, cursor.y, 0, -1);
        // Stops the batch at the first unit that cannot be created; those made before it stay.
        if (unit == 0) return;
        if (radar) game.Units.Status[unit] |= RadarFitted;
        // The lower Order goes on top. The comparison is with the unit shown before the command,
        // not with those made in earlier rounds.
        if (game.Units.IsUnit(shown) && def.Order < game.TypeOf(shown).Order)
            game.Map.At(cursor).TopUnit = unit;
        game.Units.SectorCode[unit] = SectorOfCell(game, cursor.x, cursor.y);
        game.Units.UnitName[unit] = def.Name;
        game.Units.Destination[unit] = {};
        game.Units.FlightPathTarget[unit] = {};
        game.Units.TargetUnit[unit] = 0;
        // Runs for each unit, not once after the loop, so a batch that stops early still leaves
        // the cell and the sightings up to date.
        RefreshCellOccupant(game, cursor.x, cursor.y, -1);
        UpdateSightings(game, unit, static_cast<int16_t>(owner));
        game.services.Say(
            UnitNameForPlayer(game, unit) + " created in unit number " + std::to_string(unit), 0);
    }
}

} // namespace vellumar
