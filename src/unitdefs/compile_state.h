// What one compile of a unit-definition text keeps while it runs; shared by the sections.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "unitdefs/tag_lexer.h"
#include "unitdefs/value_parsers.h"
#include "unitdefs/value_ranges.h"
#include "world/game.h"
#include "world/rule_set.h"

namespace vellumar {

// A message quotes at most this many characters of the line it is about: a line can be
// megabytes long, and the message is spoken and shown.
constexpr size_t kQuotedLineLength = 80;

// The unit numbers a rule set may use: a compiled set with the table's last type could
// not be read back, so <UNIT=100> is refused at its tag.
constexpr int kMaxCompiledUnitTypes = kMaxUnitTypes - 1;

struct CompileState {
    CompileState(Game& game, RuleSet& rules) : game(game), rules(rules) {}

    Game& game;
    RuleSet& rules; // the fresh rule set being built

    int pass = 1;
    int lineNumber = 0;
    std::string rawLine;

    int16_t CurrentUnit = 0;
    bool InGeneral = false;
    bool InDescription = false;
    bool InAttackTable = false;
    int BuildTableState = 0; // 0 outside, 1 inside <BuildTable>, 2 inside <LandPortion>
    std::string DescriptionText;

    std::string errorText;
    int16_t ParseErrorKind = 0;
    std::string ParseErrorDetail;
    int paramIndex = 0; // the parameter a keyword tag was reading; 0 for none

    std::string MissingSoundList;
    std::vector<int16_t> CityTypeList;
    // Where each CityType tag stands (in the order of CityTypeList), so that a rule set
    // without a city can be shown the unit it meant.
    struct TagLine {
        int number;
        std::string raw;
    };
    std::vector<TagLine> CityTypeLines;
    Tag tag;

    // General section: the mine-damage entry selected (1 land, 2 water), kept from one
    // MineDamage tag to the next; and whether a general section has closed, creating the
    // build table.
    int mineDamageEntry = 0;
    bool buildTableCreated = false;

    // Build table: the faction and land portion of the open section and block.
    int buildFaction = 0;
    int buildPortion = 0;

    // The parsers, with their refusals noted for the value-error path.
    int16_t ParseRangedNumber(std::string_view text, int min, int max);
    int16_t ParseRangedNumber(std::string_view text, ValueRange range) {
        return ParseRangedNumber(text, range.min, range.max);
    }
    int16_t ParseYesNo(std::string_view text);
    int16_t FindUnit(std::string_view text) const { return FindUnitByNumberOrName(rules, text); }
    bool Fail(std::string text);    // sets (replaces) the error text; returns false
    std::string QuotedLine() const; // the start of rawLine, for messages

    // A sound file named by the text: a name that could leave the sound folders is an
    // error; a name the sound folders and the open pack lack is listed as missing.
    void CheckSoundFile(const std::string& name);
};

// The section handlers of the second pass; each reads state.tag.
void HandleGeneralTag(CompileState& state);
void HandleTerrainTag(CompileState& state);
void HandleBuildTableOpen(CompileState& state);
void HandleBuildTableTag(CompileState& state);
bool IsAttackTableTag(std::string_view name);
void HandleAttackTableTag(CompileState& state);
void HandleUnitTag(CompileState& state);
void ResetUnitRecord(RuleSet& rules, int type);

// After the last line: the production warnings and, at checkLevel 2 or more, the unit
// checks. False when a check failed (the error text is set).
bool RunEndChecks(CompileState& state, int16_t checkLevel);

// Whether a sound or sound-pack name could lead outside the sound folders: a path
// separator or "..". A trailing "/<volume>" is the volume syntax of sound names, not a
// separator.
bool IsUnsafeSoundName(std::string_view name, bool allowVolume);

} // namespace vellumar
