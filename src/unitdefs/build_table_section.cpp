// Build table sections: per faction and kind of map, the production shares and unit
// percentages the computer player builds by.
#include <array>

#include "unitdefs/compile_state.h"

namespace vellumar {

namespace {

// Markers for "all portions" and "entire game". Neither is used as an index: the table files both
// under 1, and the two mode fields of the rule set record that 1 then stands for everything.
constexpr int kPortionAll = 4;
constexpr int kStageEntireGame = 4;

struct LandPortionWord {
    std::string_view word;
    int portion;
};
constexpr std::array<LandPortionWord, 4> kLandPortions = {
    {{"MAINLYLAND", 1}, {"LANDANDSEA", 2}, {"MAINLYWATER", 3}, {"ALL", kPortionAll}}};

struct ListTag {
    std::string_view name;
    int stage; // 1 early, 2 middle, 3 later, 4 the entire game
    int kind;  // 1 production share, 2 unit percentage
};
constexpr std::array<ListTag, 8> kListTags = {{
    {"EarlyGameProduction", 1, 1},
    {"MiddleGameProduction", 2, 1},
    {"LaterGameProduction", 3, 1},
    {"EntireGameProduction", kStageEntireGame, 1},
    {"EarlyGameUnitPercentage", 1, 2},
    {"MiddleGameUnitPercentage", 2, 2},
    {"LaterGameUnitPercentage", 3, 2},
    {"EntireGameUnitPercentage", kStageEntireGame, 2},
}};

// Moves the section to state 2, where the production lists are read. A failure after that needs no
// undoing, since any error text ends the compile.
void OpenLandPortion(CompileState& state) {
    auto& rules = state.rules;
    const std::string& p1 = state.tag.P1();
    state.BuildTableState = 2;
    int portion = 0;
    for (const auto& entry : kLandPortions)
        if (SameText(p1, entry.word)) portion = entry.portion;
    if (portion == 0) {
        state.Fail("Bad argument " + p1 + " in Land Portion command");
        return;
    }
    const bool all = portion == kPortionAll;
    // LandPortionAllMode is 0 until the first LandPortion tag, then 1 for ALL or -1 for a named
    // portion. It sits in the rule set, not in the section, so the two styles cannot be mixed even
    // across separate BuildTable sections.
    if ((rules.LandPortionAllMode == 1 && !all) || (rules.LandPortionAllMode == -1 && all)) {
        state.Fail(
            "You can not mix the All parameter with other options in LandPortion within a UDF");
        return;
    }
    rules.LandPortionAllMode = all ? 1 : -1;
    // ALL is looked up as 4 but stored as 1, the same index as MAINLYLAND. The mode set above is
    // what tells the two apart.
    state.buildPortion = all ? 1 : portion;
}

// One list of unit and per-cent pairs.
void ReadProductionList(CompileState& state, const ListTag& list) {
    auto& rules = state.rules;
    const Tag& tag = state.tag;
    const bool entire = list.stage == kStageEntireGame;
    // EntireGameMode works like LandPortionAllMode: 0 before the first list, 1 for entire-game
    // lists, -1 for staged ones. It must be checked before the stage is folded to 1 below, where
    // an entire-game list and an early-game list become the same index.
    if ((rules.EntireGameMode == 1 && !entire) || (rules.EntireGameMode == -1 && entire)) {
        state.Fail(
            "You can not mix the EntireGame parameter with other Game time options within a UDF");
        return;
    }
    rules.EntireGameMode = entire ? 1 : -1;
    const int stage = entire ? 1 : list.stage;

    int total = 0;
    // Parameters come in pairs, unit then per cent, so the index steps by two.
    for (int i = 1; i <= tag.count; i += 2) {
        const int16_t type = state.FindUnit(tag.Param(i));
        if (type == 0) {
            state.Fail("Bad Unit name or number " + tag.Param(i));
            return;
        }
        // This is the free parser, not the one in CompileState, so a refused number leaves nothing
        // for the value-error path. The parser's range starts at 0, so the test below is what
        // turns a 0 away.
        const auto percent = ParseRangedNumber(tag.Param(i + 1), 0, 100);
        if (percent.errorKind != 0 || percent.value < 1 || percent.value > 100) {
            state.Fail("Invalid percentage--must be between 1 and 100");
            return;
        }
        total += percent.value;
        // Stored as a fraction: 25 becomes 0.25. Entries are set as they are read, before the
        // total is known, which does no harm because a failed compile discards the whole rule set.
        rules.Builds.Set(state.buildFaction, stage, list.kind, state.buildPortion, type,
                         static_cast<float>(percent.value / 100.0));
    }
    // Only production shares must add up. Shares of 60 and 40 pass, while 60 and 30 fail with a
    // total of 90; unit percentages have no such test.
    if (list.kind == 1 && total != 100)
        state.Fail("Percentages must total to 100%. Total is currently " + std::to_string(total) +
                   " ");
}

} // namespace

void HandleBuildTableOpen(CompileState& state) {
    const auto& factions = state.rules.General.ValidFactions;
    const std::string& p1 = state.tag.P1();
    if (state.CurrentUnit != 0) {
        state.Fail("Unit commands not closed for unit " + std::to_string(state.CurrentUnit));
        return;
    }
    // The table is made when a general section closes; without one there is nothing to
    // fill, so the general section must come first.
    if (!state.buildTableCreated) {
        state.Fail("BuildTable section found before the GENERAL section; the GENERAL section must "
                   "come first");
        return;
    }
    // Factions count from 1, so the second name in ValidFactions gives 2. A tag without a name
    // fills faction 1. For a named one, 0 serves as "not found yet" and stops the loop at the
    // first match.
    state.buildFaction = 1;
    if (!p1.empty()) {
        state.buildFaction = 0;
        for (size_t i = 0; i < factions.size() && state.buildFaction == 0; ++i)
            if (SameText(factions[i], p1)) state.buildFaction = static_cast<int>(i) + 1;
        if (state.buildFaction == 0) {
            state.Fail("Faction " + p1 + " not a valid faction in BuildTable tag");
            return;
        }
    }
    state.BuildTableState = 1;
}

// BuildTableState decides which tags are legal. State 1 takes LandPortion or the closing tag;
// state 2 takes the lists and /LandPortion, which leads back to 1. A /BuildTable met in state 2 is
// therefore an error until the portion is closed.
void HandleBuildTableTag(CompileState& state) {
    const std::string& name = state.tag.Name();
    if (state.BuildTableState == 1) {
        if (SameText(name, "LandPortion"))
            OpenLandPortion(state);
        else if (SameText(name, "/BuildTable"))
            state.BuildTableState = 0;
        else
            state.Fail("Only Land Portion commands are legal here");
        return;
    }
    // Reached only in state 2, so OpenLandPortion has already set buildPortion and
    // HandleBuildTableOpen has set buildFaction.
    for (const auto& list : kListTags) {
        if (SameText(name, list.name)) return ReadProductionList(state, list);
    }
    if (SameText(name, "/LandPortion")) {
        state.BuildTableState = 1;
        return;
    }
    state.Fail("Only MiddleGamePortions, LaterGamePortions, EarlyGamePortions, and /LandPortion "
               "commands are legal here.");
}

} // namespace vellumar
