// The round trip: the default rule set's general section, one unit block, its attack table
// and the build table are entered again through the toolbox runs by a scripted player
// (defaults taken where the current value is offered, the rest answered from the tables
// compiled before), and the rewritten file compiles to the same tables. And a rule set made
// from nothing with the templates' defaults compiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>

#include "app/free_cities.h"
#include "app/new_game.h"
#include "gamestate/compiled_rule_set.h"
#include "gamestate/rule_set_section.h"
#include "scripted_player.h"
#include "toolbox/toolbox_runs.h"
#include "unitdefs/unit_definitions.h"
#include "world/attack_flags.h"
#include "world/game.h"

namespace vellumar::toolbox {
namespace {

namespace fs = std::filesystem;

const fs::path kStandardRules = fs::path(VELLUMAR_DATA_DIR) / "Unit Definitions/Standard.txt";

class RoundTripTest : public ::testing::Test {
  protected:
    RoundTripTest()
        : folder(fs::temp_directory_path() / ("toolbox_round_trip_" + std::to_string(::getpid()))) {
        fs::create_directories(folder);
        path = (folder / "rules.txt").string();
        fs::copy_file(kStandardRules, path, fs::copy_options::overwrite_existing);
        host.ChooseFile = [this](const FileChoice&) { return path; };
        host.ProgramFolder = [] { return std::string(VELLUMAR_DATA_DIR) + "/"; };
        host.UnitDefinitionsFolder = [this] { return folder.string() + "/"; };
        host.SetClipboardText = [this](std::string_view text) { clipboard = text; };
        before = Tables();
    }
    ~RoundTripTest() override { fs::remove_all(folder); }

    // The file compiled in check mode, as the packed rule set.
    std::string Tables() {
        std::string noOutput;
        EXPECT_EQ(CompileUnitDefinitions(game, path, noOutput, 1), 0);
        return PackUnitTypeTable(game.Rules);
    }
    std::string FileText() const {
        std::string text;
        ReadTextFile(path, text);
        return text;
    }
    Toolbox Box() { return Toolbox{game, state, host}; }
    // A player who answers each question with Enter (the offered default, the list's
    // marked or first line, Yes to a yes/no question), but No to the questions that would
    // go round again for ever; a file that does not compile ends the run.
    void TakeEveryOfferedAnswer() {
        player.yesNoRule = [](std::string_view text) -> std::optional<int16_t> {
            if (text.find("Fix your Unit Definition") != std::string_view::npos)
                return kAnswerCancel;
            for (std::string_view again : {"add additional terrain?", "edit what you just entered?",
                                           "review and edit this unit?"})
                if (text.find(again) != std::string_view::npos) return kAnswerNo;
            return kAnswerYes;
        };
        // After choosing an item of several, the player goes on.
        player.pickRule = [](std::string_view spec) -> std::optional<std::string> {
            if (spec.find("|Finished selection|") != std::string_view::npos)
                return "Finished selection";
            return std::nullopt;
        };
    }
    // The creator: a name for the file, the number of units and their names are typed.
    void CreateRuleSet(const std::string& name, const std::vector<std::string>& units) {
        path = (folder / (name + ".txt")).string();
        player.OnYesNo("create a new UDF file?", kAnswerYes);
        player.On("What would you like to call your UDF File:", name);
        player.On("Number of units in UDF", std::to_string(units.size()));
        for (const std::string& unit : units)
            player.On("Name of Unit", unit);
        Toolbox box = Box();
        EXPECT_EQ(GeneralSectionRun(box), RunEnd::NoMenu);
        EXPECT_TRUE(player.WasSaid("No errors")) << ErrorsShown();
    }
    // One run of the unit editor over the units named, in this order.
    void EditUnits(const std::vector<std::string>& units) {
        for (size_t i = 0; i < units.size(); ++i) {
            player.On("Select the unit you wish to enter or edit", units[i]);
            player.OnYesNo("edit or add another unit?",
                           i + 1 < units.size() ? kAnswerYes : kAnswerNo);
        }
        Toolbox box = Box();
        EXPECT_EQ(UnitBlockRun(box), RunEnd::NoMenu);
        EXPECT_TRUE(player.AllScriptUsed());
    }
    // The error boxes shown, to tell why a compile failed.
    std::string ErrorsShown() const {
        std::string shown;
        for (const auto& question : player.asked)
            if (question.heading == "Error" || question.heading == "Input Error")
                shown += question.text + "\n";
        return shown;
    }

    fs::path folder;
    std::string path;
    test::ScriptedPlayer player;
    Game game{player};
    ToolboxState state;
    ToolboxHost host;
    std::string clipboard;
    std::string before;
};

// The text between two markers of a question, e.g. the target's name.
std::string Between(std::string_view text, std::string_view start, std::string_view end) {
    const size_t from = text.find(start);
    if (from == std::string_view::npos) return {};
    const size_t begin = from + start.size();
    return std::string(text.substr(begin, text.find(end, begin) - begin));
}

TEST_F(RoundTripTest, GeneralSectionEnteredAgainCompilesTheSame) {
    player.OnYesNo("create a new UDF file?", kAnswerNo);
    player.yesNoRule = [](std::string_view text) -> std::optional<int16_t> {
        if (text.find("delete the terrain") != std::string_view::npos) return kAnswerNo;
        if (text.find("add additional terrain") != std::string_view::npos) return kAnswerNo;
        return std::nullopt;
    };
    player.pickRule = [](std::string_view spec) -> std::optional<std::string> {
        if (spec.find("|Finished selection|") != std::string_view::npos)
            return "Finished selection";
        return std::nullopt;
    };
    Toolbox box = Box();
    EXPECT_EQ(GeneralSectionRun(box), RunEnd::NoMenu);
    EXPECT_TRUE(player.AllScriptUsed());
    EXPECT_TRUE(player.WasSaid("Backing up Unit Definition text file"));
    EXPECT_TRUE(player.WasSaid("No errors")) << ErrorsShown();
    const std::string text = FileText();
    EXPECT_TRUE(StartsWith(text, "<General>\r\n<DefaultBuild=Infantry>\r\n"))
        << text.substr(0, 200);
    EXPECT_NE(text.find("<ValidFactions=Republic,Dominion, NONE>\r\n"), std::string::npos);
    // A terrain without flags: no item of the flags list stands in for them.
    EXPECT_NE(text.find("<Terrain: ID=2, , Name=\"hills\""), std::string::npos);
    EXPECT_NE(text.find("\r\n\r\n</General>\r\n<UNIT=1>"), std::string::npos);
    EXPECT_EQ(Tables(), before);
    std::string backup;
    ReadTextFile(path + "_Backup", backup);
    std::string original;
    ReadTextFile(kStandardRules.string(), original);
    EXPECT_EQ(backup, original);
}

TEST_F(RoundTripTest, UnitBlockEnteredAgainCompilesTheSame) {
    player.On("Select the unit you wish to enter or edit", "Infantry");
    player.OnYesNo("Does this unit bombard", kAnswerNo);
    player.On("What it can do", "CanPatrol"); // the one attribute no default offers
    player.OnYesNo("review and edit this unit?", kAnswerNo);
    player.OnYesNo("edit or add another unit?", kAnswerNo);
    player.pickRule = [](std::string_view spec) -> std::optional<std::string> {
        if (spec.find("|Finished selection|") != std::string_view::npos)
            return "Finished selection";
        return std::nullopt;
    };
    Toolbox box = Box();
    EXPECT_EQ(UnitBlockRun(box), RunEnd::NoMenu);
    EXPECT_TRUE(player.AllScriptUsed());
    EXPECT_TRUE(StartsWith(clipboard, "<Name=\"Infantry\">\r\n<ShortName=\"Inf\">\r\n"))
        << clipboard << ErrorsShown();
    EXPECT_TRUE(player.WasSaid("Unit 1 created"));
    const std::string text = FileText();
    const size_t block = text.find("<UNIT=1>\r\n<Name=\"Infantry\">");
    ASSERT_NE(block, std::string::npos);
    EXPECT_LT(text.find("<AttackTable>", block), text.find("<UNIT=2>")); // kept in its block
    EXPECT_EQ(Tables(), before);
}

// Enter on every question of a unit that does not bombard, yes to whether it bombards
// included: each offered value is one its question takes, and the file compiles.
TEST_F(RoundTripTest, EveryOfferedValueOfAUnitIsTaken) {
    player.On("Select the unit you wish to enter or edit", "Infantry");
    player.yesNoRule = [](std::string_view text) -> std::optional<int16_t> {
        for (std::string_view again : {"review and edit this unit?", "edit or add another unit?"})
            if (text.find(again) != std::string_view::npos) return kAnswerNo;
        return kAnswerYes;
    };
    Toolbox box = Box();
    EXPECT_EQ(UnitBlockRun(box), RunEnd::NoMenu);
    EXPECT_TRUE(player.AllScriptUsed());
    EXPECT_TRUE(ErrorsShown().empty()) << ErrorsShown();
    EXPECT_TRUE(player.WasSaid("No errors"));
    EXPECT_NE(clipboard.find("MaxRange=1, MaxBombards=0>"), std::string::npos) << clipboard;
}

// The engineers build works and never turn home for damage: the mine-field work is written
// in the word the compiler reads, and no turning-home line is written.
TEST_F(RoundTripTest, WorksInABuildListEnteredAgainCompile) {
    player.On("Select the unit you wish to enter or edit", "Engineers");
    player.OnYesNo("Does this unit bombard", kAnswerNo);
    player.OnYesNo("review and edit this unit?", kAnswerNo);
    player.OnYesNo("edit or add another unit?", kAnswerNo);
    player.pickRule = [](std::string_view spec) -> std::optional<std::string> {
        if (spec.find("|Finished selection|") != std::string_view::npos)
            return "Finished selection";
        return std::nullopt;
    };
    Toolbox box = Box();
    EXPECT_EQ(UnitBlockRun(box), RunEnd::NoMenu);
    EXPECT_NE(clipboard.find("MINEFIELD"), std::string::npos) << clipboard << ErrorsShown();
    EXPECT_EQ(clipboard.find("Lay Mine Field"), std::string::npos);
    EXPECT_EQ(clipboard.find("ReturnOnDamage"), std::string::npos);
    Tables(); // compiles without an error
    const std::vector<int16_t>& built = game.Rules.Type(11).BuildList;
    EXPECT_NE(std::find(built.begin(), built.end(), int16_t{-3}), built.end());
}

TEST_F(RoundTripTest, AttackTableEnteredAgainCompilesTheSame) {
    const RuleSet& rules = game.Rules;
    const RuleSet original = rules;
    const auto typeNamed = [&original](const std::string& name) {
        for (int t = 1; t <= original.UnitTypeCount; ++t)
            if (original.Type(t).ShortName == name || original.Type(t).Name == name) return t;
        ADD_FAILURE() << "no type " << name;
        return 0;
    };
    const auto flags = [&](const std::string& target) {
        return original.Attacks.At(1, typeNamed(target));
    };
    player.On("Select the unit you wish to enter into the attack table", "Infantry");
    player.On("Select the unit you wish to enter into the attack table", ""); // done
    player.pickRule = [&](std::string_view spec) -> std::optional<std::string> {
        if (spec.find("  Attacking ") != std::string_view::npos) {
            const int16_t f = flags(Between(spec, "  Attacking ", "|"));
            if (f & kAttackImpossible) return "AttackImpossible";
            if (f & kAttackPriority1) return "AttackPriority1";
            if (f & kAttackPriority2) return "AttackPriority2";
            if (f & kAttackPriority3) return "AttackPriority3";
            return "AttackPriority4";
        }
        if (spec.find(" evades ") != std::string_view::npos) {
            const int16_t f = flags(Between(spec, " evades ", "|"));
            const bool close = f & kEvadeClose;
            const bool far = f & kEvadeFar;
            return close && far ? "EvadeClose, EvadeFar"
                   : close      ? "EvadeClose"
                   : far        ? "EvadeFar"
                                : "No Evading";
        }
        return std::nullopt;
    };
    player.yesNoRule = [&](std::string_view text) -> std::optional<int16_t> {
        const auto answer = [](bool yes) { return yes ? kAnswerYes : kAnswerNo; };
        if (text.find("even if badly damaged") != std::string_view::npos)
            return answer(flags(Between(text, "Inf attack ", "  even")) & kAttackEvenWhenDamaged);
        if (text.find(" is Adjacent?") != std::string_view::npos)
            return answer(flags(Between(text, "attack when ", " is Adjacent")) & kAttackClose);
        if (text.find("Auto Attack ") != std::string_view::npos)
            return answer(flags(Between(text, "Auto Attack ", " with")) & kAutoAttack);
        if (text.find(" moves towards ") != std::string_view::npos)
            return answer(flags(Between(text, "moves towards ", "?")) & kMoveToAttack);
        return std::nullopt;
    };
    Toolbox box = Box();
    EXPECT_EQ(AttackTableRun(box), RunEnd::NoMenu);
    EXPECT_TRUE(player.AllScriptUsed());
    EXPECT_TRUE(player.WasSaid("Unit Infantry AttackTable created"));
    const std::string text = FileText();
    EXPECT_NE(text.find("<AttackTable>\r\n\r\n<UnitAttacked=Inf, AttackPriority2, AttackClose>"),
              std::string::npos);
    EXPECT_EQ(Tables(), before);
}

// Escape in the middle of the attack-table and build-table editors: the runs end with the
// file as it was, and it compiles as before, so the next run on it is not refused.
TEST_F(RoundTripTest, EscapeInAnEditorLeavesAFileThatStillCompiles) {
    const std::string original = FileText();
    player.yesNoRule = [](std::string_view) { return std::optional<int16_t>(kAnswerNo); };
    player.On("Select the unit you wish to enter into the attack table", "Infantry");
    player.On("evades", ""); // Escape on the first target's evasion list
    {
        Toolbox box = Box();
        EXPECT_EQ(AttackTableRun(box), RunEnd::NoMenu);
    }
    EXPECT_TRUE(player.AllScriptUsed());
    EXPECT_EQ(FileText(), original);
    EXPECT_EQ(ErrorsShown(), "");

    bool escaped = false;
    host.InputBoxCancelled = [&escaped] { return escaped; };
    player.On("p:Select the faction", "Republic");
    player.pickRule = [](std::string_view spec) -> std::optional<std::string> {
        if (spec.find("|*Finish selection|") != std::string_view::npos) return "Finish selection";
        return std::nullopt;
    };
    player.On("can be of all existing units", "");
    escaped = true;
    {
        Toolbox box = Box();
        EXPECT_EQ(BuildTableRun(box), RunEnd::NoMenu);
    }
    EXPECT_TRUE(player.AllScriptUsed());
    EXPECT_EQ(FileText(), original);
    EXPECT_EQ(ErrorsShown(), "");
    EXPECT_EQ(Tables(), before);
}

TEST_F(RoundTripTest, BuildTableEnteredAgainCompilesTheSame) {
    const RuleSet original = game.Rules;
    std::vector<int> entered; // the types given their per cent in this pass
    int finishes = 0;
    player.OnYesNo("clear the build percentages?", kAnswerNo);
    player.On("p:Select the faction", "Republic");
    player.pickRule = [&](std::string_view spec) -> std::optional<std::string> {
        if (spec.find("assignment - percent total=") == std::string_view::npos) return {};
        const std::vector<std::string> items = SplitAt(spec, '|');
        for (size_t i = 1; i < items.size(); ++i) {
            std::string item = items[i];
            if (StartsWith(item, "*")) item.erase(0, 1);
            const size_t open = item.rfind('(');
            if (open == std::string::npos) continue;
            const int type = std::stoi(item.substr(open + 1));
            if (std::find(entered.begin(), entered.end(), type) != entered.end()) continue;
            entered.push_back(type);
            return item;
        }
        EXPECT_NE(spec.find("|*Finish selection|Cancel"), std::string_view::npos) << spec;
        entered.clear();
        ++finishes;
        return "Finish selection";
    };
    Toolbox box = Box();
    EXPECT_EQ(BuildTableRun(box), RunEnd::NoMenu);
    EXPECT_TRUE(player.AllScriptUsed());
    EXPECT_EQ(finishes, 9);
    EXPECT_TRUE(player.WasSaid(path + " modified"));
    const std::string text = FileText();
    EXPECT_NE(text.find("<BuildTable=Republic>\r\n<LandPortion=MainlyLand>\r\n"
                        "<EarlyGameProduction:  Infantry=40,  Armour=20,  Artillery=10,"),
              std::string::npos);
    EXPECT_EQ(text.find("<BuildTable=Republic>"), text.rfind("<BuildTable=Republic>"));
    EXPECT_EQ(clipboard.substr(0, 22), "<BuildTable=Republic>\r");
    EXPECT_EQ(Tables(), before);
}

// A rule set made from nothing with every default: the creator and the unit editor run
// as a player runs them who answers each question with Enter (the offered default, the
// list's marked or first line, Yes to a yes/no question), and the file they write compiles
// at every check level and into a rule set.
TEST_F(RoundTripTest, ARuleSetOfDefaultsCompilesAtEveryLevel) {
    TakeEveryOfferedAnswer();
    CreateRuleSet("Defaults", {"Town", "Soldier", "Transport"});
    EditUnits({"Town", "Soldier"});
    // The transport: its cargo chosen, what a hit does to the cargo left at its default.
    player.On("Units it carries", "Soldier");
    EditUnits({"Transport"});
    EXPECT_TRUE(player.WasSaid("Unit 3 created"));
    EXPECT_TRUE(ErrorsShown().empty()) << ErrorsShown();

    // Every level the toolbox and the compile menu check at.
    for (const int16_t level : {1, 2, 3, 5}) {
        std::string noOutput;
        EXPECT_EQ(CompileUnitDefinitions(game, path, noOutput, level), 0)
            << "level " << level << ": " << ErrorsShown();
    }
    EXPECT_NE(game.Rules.Type(1).CityType, 0);
    EXPECT_EQ(game.Rules.Type(2).CityType, 0);
    EXPECT_EQ(game.Rules.Type(3).ContainList, std::vector<int16_t>{2});
    EXPECT_EQ(game.Rules.Type(3).ContainerHit, 3);
    Toolbox box = Box();
    EXPECT_EQ(CompileRun(box), RunEnd::NoMenu);
    EXPECT_TRUE(player.WasSaid("Parsed Successfully")) << ErrorsShown();
    EXPECT_TRUE(fs::exists(CompiledRuleSetPath(path)));
}

// The units edited in another order than the file's, every offered answer taken: the
// rule set still has a city that a new game builds its cities of.
TEST_F(RoundTripTest, OfferedAnswersInAnyOrderGiveARuleSetAGamePlays) {
    TakeEveryOfferedAnswer();
    CreateRuleSet("mytest", {"Town", "Pikeman"});
    EditUnits({"Pikeman", "Town"});
    Toolbox box = Box();
    EXPECT_EQ(CompileRun(box), RunEnd::NoMenu);
    ASSERT_TRUE(player.WasSaid("Parsed Successfully")) << ErrorsShown() << FileText();

    // A new game reads the compiled rule set and builds its cities of its first city type.
    Game played{player};
    const fs::path standard = fs::path(VELLUMAR_PROGRAM_DIR) / "Unit Definitions/Standard.udf";
    ASSERT_EQ(LoadUnitDefinitionString(played, standard), 0);
    played.Units.CityCount = 30; // the cities of a game played before
    NewGameSetup setup;
    InitializeBeginningOfGame(played, setup);
    ASSERT_EQ(LoadUnitDefinitionString(played, CompiledRuleSetPath(path)), 0);
    const int16_t city = NewCityType(played);
    ASSERT_NE(city, 0) << FileText();
    EXPECT_EQ(played.Rules.Type(city).Name, "Town");
}

// The slots a template's questions are bound to: the digits after a question's type code.
std::set<int> TemplateSlots(const std::string& name) {
    std::string text;
    ReadTextFile((fs::path(VELLUMAR_DATA_DIR) / name).string(), text);
    std::set<int> slots;
    const std::regex question("%(TF|[A-Za-z?])([0-9]+)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), question);
         it != std::sregex_iterator(); ++it)
        slots.insert(std::stoi((*it)[2]));
    return slots;
}

TEST(TemplatesTest, EverySlotTheEditorsFillIsAsked) {
    std::set<int> general;
    for (int slot = 101; slot <= 149; ++slot)
        if (slot != 113) general.insert(slot);
    general.insert({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}); // the terrain line's fields
    EXPECT_EQ(TemplateSlots("UnitDefinitionGeneral.txt"), general);
    std::set<int> unit = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 20, 21, 22, 23,
                          24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41,
                          43, 44, 45, 46, 47, 48, 49, 50, 51, 60, 62, 63, 64, 65, 66, 68, 70, 71};
    const std::set<int> asked = TemplateSlots("UnitTemplateControl.txt");
    EXPECT_TRUE(std::includes(asked.begin(), asked.end(), unit.begin(), unit.end()));
}

} // namespace
} // namespace vellumar::toolbox
