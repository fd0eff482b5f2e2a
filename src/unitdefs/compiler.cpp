// The compile as a whole: reading the file, the two passes over its lines, the top-level
// and unit-block tags, descriptions, the value-error path and the error report.
#include <cstdint>

#include "gamestate/compiled_rule_set.h"
#include "gamestate/game_files.h"
#include "unitdefs/compile_state.h"
#include "unitdefs/unit_definitions.h"

namespace vellumar {

namespace {

constexpr std::string_view kEditQuestion = "Would you like to edit the XML text file?";
constexpr std::string_view kCrLf = "\r\n";
// A rule-set text is tens of kilobytes; one far larger is not worth reading.
constexpr std::uintmax_t kMaxUnitDefinitionTextBytes = std::uintmax_t{16} << 20;

// Empties the rule set as a compile starts. The settings a rule set does not name keep
// the values of the rules in force (the sound pack, mine damage, symbols, build times).
void StartCompile(const Game& game, RuleSet& rules) {
    rules = RuleSet{};
    // The general settings in force are copied whole, and the lines below then reset the ones that
    // must not carry over. The order matters: copied any later, the old values would overwrite
    // those resets.
    rules.General = game.Rules.General;
    rules.BuildTableFactions = 1;
    rules.General.AutoMapCreate = -1;
    for (const auto role :
         {SoundRole::ThemeSong, SoundRole::GameIntroSound, SoundRole::FriendlyDeathSound,
          SoundRole::EnemyDeathSound, SoundRole::FriendlyDamageSound, SoundRole::EnemyDamageSound})
        rules.General.Sound(role).clear();
    ResetGeneralDefaults(rules.General);
    rules.General.DefaultBuild = 1;
    rules.General.ValidFactions.clear();
    rules.TerrainCount = 0;
    rules.Terrains.assign(1, TerrainType{});
    ResetTerrainDefaults(rules.Terrains);
    // 0 means that no tag has chosen a style yet. The first LandPortion tag and the first
    // production list set these to 1 or -1.
    rules.LandPortionAllMode = 0;
    rules.EntireGameMode = 0;
}

bool IsTag(const Tag& tag, std::string_view name) {
    return SameText(tag.Name(), name);
}

// Pass 1 learns the unit numbers and names only; it ignores every other tag and every
// value error.
void HandlePass1Tag(CompileState& state) {
    // Knowing the names before pass 2 lets a tag refer to a unit defined further down, such as an
    // attack table in unit 1 that targets unit 3.
    const Tag& tag = state.tag;
    auto& rules = state.rules;
    if (IsTag(tag, "UNIT")) {
        const auto number = ParseRangedNumber(tag.P1(), 1, kMaxCompiledUnitTypes);
        if (number.errorKind != 0) {
            // Without this, the Name tags of a block with a bad number would overwrite the names
            // of the unit before it. Pass 2 refuses the same number with a message.
            state.CurrentUnit = 0;
            return;
        }
        state.CurrentUnit = number.value;
        // The highest number seen sets the count, and the table has one entry more so that a type
        // number is its own index. A first <UNIT=3> gives count 3 and four entries; a later
        // <UNIT=2> changes neither.
        if (state.CurrentUnit > rules.UnitTypeCount) {
            rules.UnitTypeCount = state.CurrentUnit;
            rules.UnitTypes.resize(rules.UnitTypeCount + 1);
        }
        ResetUnitRecord(rules, state.CurrentUnit);
    } else if (IsTag(tag, "/UNIT")) {
        state.CurrentUnit = 0;
    } else if (state.CurrentUnit != 0 && IsTag(tag, "Name")) {
        rules.UnitTypes[state.CurrentUnit].Name = tag.P1();
    } else if (state.CurrentUnit != 0 && IsTag(tag, "ShortName")) {
        rules.UnitTypes[state.CurrentUnit].ShortName = tag.P1();
    }
}

void OpenUnit(CompileState& state) {
    if (state.CurrentUnit != 0) {
        state.Fail("Unit command already in progress for unit " +
                   std::to_string(state.CurrentUnit));
        return;
    }
    // The upper bound is the count pass 1 found, so an accepted number is always a valid index
    // into UnitTypes.
    const auto number = ParseRangedNumber(state.tag.P1(), 1, state.rules.UnitTypeCount);
    state.CurrentUnit = number.value;
    if (number.errorKind != 0 || number.value < 1 || number.value > state.rules.UnitTypeCount)
        state.Fail("invalid unit value - must be 1 through " +
                   std::to_string(kMaxCompiledUnitTypes));
}

// A description or attack table still open is refused here, because its flag would otherwise stay
// set and carry over into the next unit.
void CloseUnit(CompileState& state) {
    if (state.CurrentUnit == 0) {
        state.Fail("No initial unit tag foundd ");
    } else if (state.InDescription) {
        state.Fail("Ending Description tag not found");
    } else if (state.InAttackTable) {
        state.Fail("Attack Table commands not closed for unit " +
                   std::to_string(state.CurrentUnit));
    } else {
        auto& def = state.rules.UnitTypes[state.CurrentUnit];
        // Names left out fall back to Name when the block closes, so the tags may come in any
        // order. A unit with only the name Tank gets Tank as its short name and its plural too.
        if (def.ShortName.empty()) def.ShortName = def.Name;
        if (def.NamePlural.empty()) def.NamePlural = def.Name;
        state.CurrentUnit = 0;
    }
}

// Top-level tags; false when the tag is not one of them.
bool HandleTopLevelTag(CompileState& state) {
    const Tag& tag = state.tag;
    if (IsTag(tag, "BuildTable")) {
        HandleBuildTableOpen(state);
    } else if (IsTag(tag, "GENERAL")) {
        if (state.CurrentUnit != 0)
            state.Fail("Unit commands not closed for unit " + std::to_string(state.CurrentUnit));
        else
            state.InGeneral = true;
    } else if (IsTag(tag, "UNIT")) {
        OpenUnit(state);
    } else if (IsTag(tag, "/UNIT")) {
        CloseUnit(state);
    } else {
        return false;
    }
    return true;
}

// The text gathers in DescriptionText while the flag is set, with ProcessLine adding the lines,
// and reaches the unit only at the closing tag. Clearing it on opening keeps one unit's text out
// of the next.
void HandleDescriptionTag(CompileState& state, bool opening) {
    if (opening) {
        state.InDescription = true;
        state.DescriptionText.clear();
    } else {
        state.InDescription = false;
        state.rules.UnitTypes[state.CurrentUnit].Description = state.DescriptionText;
    }
}

// The order of these tests is the grammar. An open general section or build table gets every tag
// first, so <UNIT> inside one is never treated as a new unit. Top-level tags come before the check
// for a current unit because they are legal outside a block, and whatever no earlier test claims
// goes to HandleUnitTag.
void DispatchPass2Tag(CompileState& state) {
    const Tag& tag = state.tag;
    if (state.InGeneral) {
        HandleGeneralTag(state);
    } else if (state.BuildTableState != 0) {
        HandleBuildTableTag(state);
    } else if (HandleTopLevelTag(state)) {
        // done
    } else if (state.CurrentUnit < 1 || state.CurrentUnit > kMaxCompiledUnitTypes) {
        state.Fail("No unit defined.");
    } else if (IsAttackTableTag(tag.Name())) {
        HandleAttackTableTag(state);
    } else if (IsTag(tag, "DESCRIPTION") || IsTag(tag, "/DESCRIPTION")) {
        HandleDescriptionTag(state, IsTag(tag, "DESCRIPTION"));
    } else {
        HandleUnitTag(state);
    }
}

// The value-error path: a value a parser refused becomes the error, unless the tag set an
// error of its own.
void ApplyValueErrors(CompileState& state) {
    if (state.ParseErrorKind == 0) return;
    state.ParseErrorKind = 0;
    // A message the handler set itself says more than the general one, so it stays.
    if (!state.errorText.empty()) return;
    state.errorText = "Invalid parameter (" + state.ParseErrorDetail + ").";
    // The handler leaves in paramIndex the parameter it was reading. With 2, the text of the
    // second parameter is added to the message.
    if (state.paramIndex > 0) state.errorText += " (" + state.tag.Param(state.paramIndex) + ")";
}

// The line quoted is whichever one the state holds at this moment, so lineNumber and rawLine must
// belong together when this is called.
void ReportError(CompileState& state, const std::string& path) {
    auto& services = state.game.services;
    services.MsgBox2(state.errorText + " in " + state.QuotedLine() + " on line " +
                         std::to_string(state.lineNumber),
                     kMsgBoxOk, "Error", -1);
    if (services.MsgBox2(kEditQuestion, kMsgBoxYesNo, "", -1) == kAnswerYes)
        services.OpenInEditor(path);
}

// Processes the tags of one line. False when the line ended the compile with an error.
bool ProcessLine(CompileState& state, std::string_view raw) {
    // Kept unchanged for error messages and for description text, which is stored as it was
    // written.
    state.rawLine = std::string(raw);
    std::string line;
    // Inside a description, blank lines are part of the text and lines keep their leading blanks.
    // Elsewhere blank lines are skipped and the rest are trimmed. The choice is made once per
    // line, so a description opened in mid-line affects it only from the next line on.
    if (state.pass == 2 && state.InDescription) {
        if (TrimSpaces(raw).empty()) {
            state.DescriptionText += state.rawLine + std::string(kCrLf);
            return true;
        }
        line = UndoubleQuotes(raw);
    } else {
        const auto trimmed = TrimSpaces(raw);
        if (trimmed.empty()) return true;
        line = UndoubleQuotes(trimmed);
    }

    bool lineHadTag = false;
    size_t position = 0;
    // Each turn takes one tag and moves position past it, until only blanks remain.
    while (line.find_first_not_of(' ', position) != std::string::npos) {
        // Cleared for each tag, so that a value refused in one tag is not blamed on the next.
        state.errorText.clear();
        state.ParseErrorDetail.clear();
        state.ParseErrorKind = 0;
        state.paramIndex = 0;
        // TokenizeTag may move position even when it finds no tag, so the start is kept for the
        // description text below.
        const size_t restStart = position;
        bool found = false;
        // A tokenizer error ends the compile in either pass. It is the only kind of error that
        // pass 1 reports.
        state.errorText = TokenizeTag(line, position, state.tag, found);
        if (!state.errorText.empty()) return false;
        if (state.tag.surplusParameters > 0 && state.pass == 1) { // told once, not per pass
            state.game.services.MsgBox2("Error in parse routine: the tag " + state.tag.Name() +
                                            " has more than 127 parameters; " +
                                            std::to_string(state.tag.surplusParameters) +
                                            " of them were dropped",
                                        kMsgBoxOk, "Error", -1);
        }
        if (!found) {
            // Text in a description: the whole line, or what follows its last tag.
            if (state.pass == 2 && state.InDescription) {
                // For a line that opens a description and goes on with "A fast tank", the tag has
                // been handled by now and only the words after it are added. A line without tags
                // is added whole from rawLine, with its quotes and blanks as written.
                state.DescriptionText +=
                    lineHadTag ? std::string_view(line).substr(restStart) : state.rawLine;
                state.DescriptionText += kCrLf;
            }
            // Outside a description, text that holds no tag is passed over without an error.
            return true;
        }
        lineHadTag = true;
        if (state.pass == 1) {
            HandlePass1Tag(state);
            continue;
        }
        DispatchPass2Tag(state);
        // This must run between the handler and the test below: a parser only notes its refusal,
        // and this call turns the note into the error text that ends the compile.
        ApplyValueErrors(state);
        if (!state.errorText.empty()) return false;
    }
    return true;
}

} // namespace

int16_t CompileState::ParseRangedNumber(std::string_view text, int min, int max) {
    // The namespace must be spelled out, since the plain name would find this member instead of
    // the free parser. A refusal still returns a value, so the handler runs on and the error
    // surfaces after it; of several refusals in one tag, the last one noted is reported.
    auto number = vellumar::ParseRangedNumber(text, min, max);
    if (number.errorKind != 0) {
        ParseErrorKind = number.errorKind;
        ParseErrorDetail = std::move(number.detail);
    }
    return number.value;
}

int16_t CompileState::ParseYesNo(std::string_view text) {
    bool refused = false;
    const int16_t value = vellumar::ParseYesNo(text, refused);
    if (refused) {
        ParseErrorKind = 1;
        ParseErrorDetail.clear();
    }
    return value;
}

std::string CompileState::QuotedLine() const {
    return rawLine.substr(0, kQuotedLineLength);
}

bool CompileState::Fail(std::string text) {
    errorText = std::move(text);
    return false;
}

bool IsUnsafeSoundName(std::string_view name, bool allowVolume) {
    if (allowVolume) {
        // Only the last slash can start a volume, and only when nothing but digits follows.
        // "boom/50" is judged as "boom" and passes, while "sub/boom/50" is judged as "sub/boom"
        // and is refused for the slash that is left.
        const size_t slash = name.rfind('/');
        if (slash != std::string_view::npos &&
            name.find_first_not_of("0123456789", slash + 1) == std::string_view::npos)
            name = name.substr(0, slash);
    }
    return name.find_first_of("/\\") != std::string_view::npos ||
           name.find("..") != std::string_view::npos;
}

void CompileState::CheckSoundFile(const std::string& name) {
    // The name is checked before the service sees it, so a path out of the sound folders is never
    // looked up.
    if (IsUnsafeSoundName(name, true)) {
        Fail("Illegal sound file name " + name);
        return;
    }
    if (name.empty()) return; // no sound
    if (game.services.ValidSoundFile(name, 0) != 0) return;
    // A missing sound does not stop the compile. The names pile up here and are shown in one
    // message after the rule set has been written.
    MissingSoundList += "Sound file " + name + " not found in line " + QuotedLine() +
                        " in line number " + std::to_string(lineNumber) + std::string(kCrLf);
}

int16_t CompileUnitDefinitionText(Game& game, std::string_view text, const std::string& path,
                                  std::string& outputPath, int16_t checkLevel,
                                  const RuleSetWriter& writer) {
    auto& services = game.services;
    if (text.empty()) {
        services.MsgBox2("XML text file is empty. File:" + path, kMsgBoxOk, "", -1);
        return -1;
    }
    // The new rules are built apart from game.Rules and take their place only at the end, so every
    // failed compile leaves the game with the rules it had. The state refers to this local object,
    // which must outlive it.
    RuleSet rules;
    StartCompile(game, rules);
    CompileState state(game, rules);
    const auto lines = SplitLines(text);

    for (state.pass = 1; state.pass <= 2; ++state.pass) {
        state.lineNumber = 0;
        // The attack table needs the number of unit types, which is known only once pass 1 has
        // read the whole text.
        if (state.pass == 2) rules.Attacks = AttackTable(rules.UnitTypeCount);
        for (const auto line : lines) {
            ++state.lineNumber;
            if (!ProcessLine(state, line)) {
                ReportError(state, path);
                return -1;
            }
        }
    }

    if (!RunEndChecks(state, checkLevel)) {
        ReportError(state, path);
        return -1;
    }
    // With an empty output path, nothing is written and missing sounds are not listed, but the
    // game still takes the new rules. Otherwise the path is changed in place, so the caller gets
    // back the name used for the file.
    if (!outputPath.empty()) {
        outputPath = MarkNoAutoMapCreate(outputPath, rules.General.AutoMapCreate);
        std::string error;
        if (!writer(outputPath, rules, error)) {
            services.MsgBox2("The compiled rule set could not be written to " + outputPath + ": " +
                                 error,
                             kMsgBoxOk, "Error", -1);
            return -1;
        }
        if (!state.MissingSoundList.empty()) {
            services.MsgBox2("The following sound files were not found: " + std::string(kCrLf) +
                                 state.MissingSoundList,
                             kMsgBoxOk, "Warnings", -1);
        }
    }
    // This must follow the writing, as the move empties the local rules and a failed write has to
    // leave the old ones in force. SetActionsPerTurn comes after it so that it runs on a game that
    // already has the new rules.
    game.Rules = std::move(rules);
    SetActionsPerTurn(game);
    return 0;
}

int16_t CompileUnitDefinitions(Game& game, const std::string& path, std::string& outputPath,
                               int16_t checkLevel, const RuleSetWriter& writer) {
    std::string text;
    // Only a file above the 16 MiB limit is refused here; one that yields no text gets the
    // empty-file message from the call below.
    if (ReadFileCapped(path, text, kMaxUnitDefinitionTextBytes) == FileReadResult::TooLarge) {
        game.services.MsgBox2("XML text file is too large. File:" + path, kMsgBoxOk, "", -1);
        return -1;
    }
    return CompileUnitDefinitionText(game, text, path, outputPath, checkLevel, writer);
}

int16_t CompileUnitDefinitions(Game& game, const std::string& path, std::string& outputPath,
                               int16_t checkLevel) {
    // The ordinary entry point, which writes with SaveCompiledRuleSet. The overload above lets a
    // caller supply a different writer.
    return CompileUnitDefinitions(game, path, outputPath, checkLevel, SaveCompiledRuleSet);
}

} // namespace vellumar
