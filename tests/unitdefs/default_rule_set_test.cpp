// The rule set the game ships: it must compile with no error and no warning, and hold
// what a whole game needs.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "audio/sound_name.h"
#include "audio/sound_pack.h"
#include "compile_fixture.h"
#include "gamestate/compiled_rule_set.h"
#include "gamestate/rule_set_section.h"
#include "world/attack_flags.h"

namespace vellumar::test {
namespace {

const std::string kStandardRules =
    std::string(VELLUMAR_DATA_DIR) + "/Unit Definitions/Standard.txt";

// Every sound file the standard rule set names, in one place for every test: the general
// section's roles and the units' sounds. The default sound pack holds them all; the theme
// music is a file beside it.
const std::vector<std::string> kStandardSounds = {
    // The general section's roles.
    "VlrTheme.mp3",
    "intro.wav",
    "wongame.wav",
    "lostgame.wav",
    "friendly_unit_lost.wav",
    "Tick.Wav",
    "MenuClose.wav",
    "listloop.wav",
    "note.wav",
    "automove.wav",
    "VLRKey.wav",
    "boop2.wav",
    "key_click.wav",
    "enemy_unit_destroyed.wav",
    "friendly_unit_damaged.wav",
    "enemy_unit_damaged.wav",
    "near.wav",
    "kill.wav",
    "killed.wav",
    "radar.wav",
    "click.wav",
    "move.wav",
    "operation.wav",
    "UnitsWithin.wav",
    "withinunit.wav",
    "enemy.wav",
    "movesleft.wav",
    "damaged.wav",
    // The units' sounds, by family.
    "infantry_attack.wav",
    "infantry_damaged.wav",
    "infantry_destroyed.wav",
    "infantry_lost.wav",
    "armour_attack.wav",
    "armour_damaged.wav",
    "armour_destroyed.wav",
    "armour_lost.wav",
    "artillery_fire.wav",
    "shell_miss.wav",
    "shell_kill.wav",
    "artillery_damaged.wav",
    "artillery_destroyed.wav",
    "artillery_lost.wav",
    "aircraft_guns.wav",
    "aircraft_damaged.wav",
    "aircraft_destroyed.wav",
    "aircraft_lost.wav",
    "aircraft_out_of_fuel.wav",
    "bomb_drop.wav",
    "bomb_miss.wav",
    "bomb_kill.wav",
    "naval_guns.wav",
    "ship_damaged.wav",
    "ship_sunk.wav",
    "ship_lost.wav",
    "torpedo_attack.wav",
    "battleship_salvo.wav",
    "shell_splash.wav",
    "city_damaged.wav",
    "city_taken.wav",
    "city_lost.wav",
};

// Every sound file a rule set names: its sound roles and its unit types' sounds.
std::set<std::string> SoundsNamedBy(const RuleSet& rules) {
    std::set<std::string> names(rules.General.SoundRoleTable.begin(),
                                rules.General.SoundRoleTable.end());
    for (int t = 1; t <= rules.UnitTypeCount; ++t) {
        const auto& d = rules.UnitTypes[t];
        for (const std::string* sound :
             {&d.DeathSound, &d.DeathSoundOverride, &d.AttackSound, &d.BombardSound,
              &d.BombardMissSound, &d.BombardDeathSound, &d.DamageSound, &d.NoFuelSound})
            names.insert(*sound);
    }
    names.erase("");
    return names;
}

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DefaultRuleSetTest : public CompileTest {
  protected:
    void SetUp() override {
        services.knownSounds = kStandardSounds;
        std::string output = "/tmp/Standard.udf";
        ASSERT_EQ(CompileUnitDefinitions(game, kStandardRules, output, 5, Writer()), 0);
        ASSERT_TRUE(services.asked.empty()) << services.asked.front().text;
        ASSERT_EQ(writtenTo, std::vector<std::string>{"/tmp/Standard.udf"});
    }
};

TEST_F(DefaultRuleSetTest, CompilesWithoutAnyMessage) {
    EXPECT_EQ(Rules().General.AutoMapCreate, -1);
    EXPECT_EQ(Rules().General.ValidFactions.size(), 2u);
}

TEST_F(DefaultRuleSetTest, EveryRoleHasASoundAndEveryTypeADescription) {
    for (int role = 0; role < kSoundRoleCount; ++role)
        EXPECT_FALSE(Rules().General.SoundRoleTable[role].empty()) << kSoundRoles[role].tag;
    for (int t = 1; t <= Rules().UnitTypeCount; ++t) {
        const auto& d = Type(t);
        EXPECT_EQ(d.ValidUnit, -1) << t;
        EXPECT_GT(d.Description.size(), 80u) << d.Name;
        EXPECT_GT(d.ListKeyStroke, 0) << d.Name;
        EXPECT_GT(d.Hits, 0) << d.Name;
    }
}

TEST_F(DefaultRuleSetTest, TheSoundListIsExactlyTheSoundsTheRuleSetNames) {
    EXPECT_EQ(SoundsNamedBy(Rules()),
              std::set<std::string>(kStandardSounds.begin(), kStandardSounds.end()));
}

TEST_F(DefaultRuleSetTest, TypeNumbersTheComputerPlayerReliesOn) {
    EXPECT_EQ(Type(1).ComputerAI, 1); // the basic city-taking land unit
    EXPECT_EQ(Type(1).CanTakeCity, -1);
    EXPECT_EQ(Type(1).ByLand, -1);
    EXPECT_EQ(Type(6).ComputerAI, 6); // the transport the crowding rule counts
    EXPECT_FALSE(Type(6).ContainList.empty());
    EXPECT_EQ(Rules().General.DefaultBuild, 1);
}

// A land unit meant to take cities attacks them at close range (the computer player
// attacks a neighbour only then), and every type that attacks by priority may close in.
TEST_F(DefaultRuleSetTest, CityTakersAttackCitiesAtCloseRange) {
    int16_t city = 0;
    for (int16_t t = 1; t <= Rules().UnitTypeCount; ++t)
        if (Type(t).CityType != 0) city = t;
    ASSERT_NE(city, 0);
    int takers = 0;
    for (int16_t t = 1; t <= Rules().UnitTypeCount; ++t) {
        const auto& d = Type(t);
        for (int16_t target = 1; target <= Rules().UnitTypeCount; ++target) {
            const int16_t flags = Rules().Attacks.At(t, target);
            if ((flags & (kAttackPriority1 | kAttackPriority2 | kAttackPriority3)) != 0) {
                EXPECT_NE(flags & kAttackClose, 0) << d.Name << " against " << Type(target).Name;
            }
        }
        if (d.CanTakeCity == 0 || d.ByLand == 0) continue;
        ++takers;
        const int16_t flags = Rules().Attacks.At(t, city);
        EXPECT_NE(flags & kAttackClose, 0) << d.Name;
        EXPECT_EQ(flags & kAttackImpossible, 0) << d.Name;
    }
    EXPECT_GE(takers, 2);
}

TEST_F(DefaultRuleSetTest, HasLandSeaAirAndACity) {
    int land = 0, sea = 0, air = 0, cities = 0, bombard = 0, fuel = 0;
    for (int t = 1; t <= Rules().UnitTypeCount; ++t) {
        const auto& d = Type(t);
        land += d.ByLand != 0 && d.CityType == 0;
        sea += d.BySea != 0;
        air += d.ByAir != 0;
        cities += d.CityType != 0;
        bombard += d.MaxBombards > 0;
        fuel += d.UsesFuel != 0 && d.MaxFuel > d.ReturnOnFuel && d.ReturnOnFuel > 0;
    }
    EXPECT_GE(land, 4);
    EXPECT_GE(sea, 5);
    EXPECT_GE(air, 2);
    EXPECT_EQ(cities, 1);
    EXPECT_GE(bombard, 3);
    EXPECT_EQ(fuel, air);
}

// A cell is entered only by a type that moves on its medium, flying types too: an aircraft
// without ByLand and BySea could leave its city only by roaming, and then no key, path or
// return to fuel could move it again ("Blocked by land").
TEST_F(DefaultRuleSetTest, AircraftMayEnterLandAndSeaCells) {
    for (int t = 1; t <= Rules().UnitTypeCount; ++t) {
        const auto& d = Type(t);
        if (d.ByAir == 0) continue;
        EXPECT_NE(d.ByLand, 0) << d.Name;
        EXPECT_NE(d.BySea, 0) << d.Name;
    }
}

TEST_F(DefaultRuleSetTest, EveryFactionStageAndPortionProducesAHundredPerCent) {
    const auto& r = Rules();
    ASSERT_EQ(r.EntireGameMode, -1);
    ASSERT_EQ(r.LandPortionAllMode, -1);
    for (int f = 1; f <= r.BuildTableFactions; ++f)
        for (int s = 1; s <= 3; ++s)
            for (int p = 1; p <= 3; ++p) {
                float total = 0;
                for (int t = 1; t <= r.UnitTypeCount; ++t) {
                    const float share = r.Builds.At(f, s, 1, p, t);
                    total += share;
                    if (share > 0 && !Type(t).FactionList.empty()) {
                        EXPECT_TRUE(
                            std::find(Type(t).FactionList.begin(), Type(t).FactionList.end(),
                                      r.General.ValidFactions[f - 1]) != Type(t).FactionList.end())
                            << "faction " << f << " builds " << Type(t).Name;
                    }
                }
                EXPECT_NEAR(total, 1.0f, 1e-4) << f << " " << s << " " << p;
            }
}

TEST_F(DefaultRuleSetTest, CarriersCarryAndCitiesHoldEverything) {
    const auto& city = Type(Rules().UnitTypeCount);
    ASSERT_NE(city.CityType, 0);
    EXPECT_EQ(city.ContainList.size(), static_cast<size_t>(Rules().UnitTypeCount - 1));
    for (int t = 1; t < Rules().UnitTypeCount; ++t) {
        EXPECT_TRUE(std::find(city.BuildList.begin(), city.BuildList.end(), t) !=
                    city.BuildList.end());
        // A city shows on top of every unit inside it; a carrier on top of its cargo.
        EXPECT_LT(city.Order, Type(t).Order);
        for (const int16_t cargo : Type(t).ContainList)
            EXPECT_LT(Type(t).Order, Type(cargo).Order);
    }
}

// Compiled, written, read back into another game and written again: the same bytes, and
// the tables the section carries are the same.
TEST(DefaultRuleSetFile, RoundTripGivesTheSameBytesAndTables) {
    const auto folder = std::filesystem::temp_directory_path() / "vellumar_standard_round_trip";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    RecordingServices services;
    services.knownSounds = kStandardSounds;
    Game game{services};
    std::string output = (folder / "Standard.udf").string();
    ASSERT_EQ(CompileUnitDefinitions(game, kStandardRules, output, 5), 0);
    ASSERT_EQ(output, (folder / "Standard.udf").string());

    RecordingServices readerServices;
    Game reader{readerServices};
    ASSERT_EQ(LoadUnitDefinitionString(reader, output), 0);
    EXPECT_TRUE(readerServices.asked.empty());
    std::string error;
    const auto again = folder / "again.udf";
    ASSERT_TRUE(SaveCompiledRuleSet(again, reader.Rules, error)) << error;
    EXPECT_EQ(FileBytes(output), FileBytes(again));

    const RuleSet& a = game.Rules;
    const RuleSet& b = reader.Rules;
    ASSERT_EQ(a.UnitTypeCount, b.UnitTypeCount);
    EXPECT_EQ(a.Attacks.Values(), b.Attacks.Values());
    EXPECT_EQ(a.Builds.Values(), b.Builds.Values());
    EXPECT_EQ(a.BuildTableFactions, b.BuildTableFactions);
    EXPECT_EQ(a.EntireGameMode, b.EntireGameMode);
    EXPECT_EQ(a.LandPortionAllMode, b.LandPortionAllMode);
    EXPECT_EQ(a.General.SoundRoleTable, b.General.SoundRoleTable);
    EXPECT_EQ(a.General.ValidFactions, b.General.ValidFactions);
    EXPECT_EQ(a.General.MineDamageMaxHits, b.General.MineDamageMaxHits);
    EXPECT_EQ(a.General.MineDamageHitProbability, b.General.MineDamageHitProbability);
    EXPECT_EQ(a.General.LandBuildTime, b.General.LandBuildTime);
    EXPECT_EQ(a.General.MineRemovalTime, b.General.MineRemovalTime);
    ASSERT_EQ(a.TerrainCount, b.TerrainCount);
    for (int i = 1; i <= a.TerrainCount; ++i) {
        SCOPED_TRACE(a.Terrains[i].TerrainName);
        EXPECT_EQ(a.Terrains[i].TerrainName, b.Terrains[i].TerrainName);
        EXPECT_EQ(a.Terrains[i].PercentChanceOfEntry, b.Terrains[i].PercentChanceOfEntry);
        EXPECT_EQ(a.Terrains[i].BombardInAdjustment, b.Terrains[i].BombardInAdjustment);
        EXPECT_EQ(a.Terrains[i].LandUnitBlock, b.Terrains[i].LandUnitBlock);
        EXPECT_EQ(a.Terrains[i].MapCharacter, b.Terrains[i].MapCharacter);
    }
    for (int t = 1; t <= a.UnitTypeCount; ++t) {
        SCOPED_TRACE(a.UnitTypes[t].Name);
        const auto &x = a.UnitTypes[t], &y = b.UnitTypes[t];
        EXPECT_EQ(x.Name, y.Name);
        EXPECT_EQ(x.Description, y.Description);
        EXPECT_EQ(x.FactionList, y.FactionList);
        EXPECT_EQ(x.ContainList, y.ContainList);
        EXPECT_EQ(x.BuildList, y.BuildList);
        EXPECT_EQ(x.FuelList, y.FuelList);
        EXPECT_EQ(x.Hits, y.Hits);
        EXPECT_EQ(x.Moves, y.Moves);
        EXPECT_EQ(x.MaxFuel, y.MaxFuel);
        EXPECT_EQ(x.ListKeyStroke, y.ListKeyStroke);
    }
    EXPECT_EQ(SoundsNamedBy(a), SoundsNamedBy(b));
    std::filesystem::remove_all(folder);
}

#ifdef VELLUMAR_PROGRAM_DIR
// The sounds as the game finds them: in the default sound pack the build synthesized, or a
// file of the program folder beside it.
class BuiltPackServices : public RecordingServices {
  public:
    BuiltPackServices() {
        folders_.ProgramFolder = VELLUMAR_PROGRAM_DIR;
        loaded = audio::ReadSoundPackIndex(folders_.ProgramFolder + "/default.sp", index);
    }
    int16_t ValidSoundFile(std::string_view name, int16_t) override {
        return audio::ValidSoundFile(name, "default.sp", index, folders_);
    }
    audio::PackIndexResult loaded;
    audio::SoundPackIndex index;

  private:
    audio::SoundFolders folders_;
};

TEST(DefaultRuleSetWithTheBuiltSounds, EverySoundItNamesIsInTheDefaultPackOrBesideIt) {
    BuiltPackServices services;
    ASSERT_EQ(services.loaded, audio::PackIndexResult::Ok);
    Game game{services};
    // With an output path the compile lists every missing sound in a warning box.
    const auto folder = std::filesystem::temp_directory_path() / "vellumar_standard_built_sounds";
    std::filesystem::create_directories(folder);
    std::string output = (folder / "Standard.udf").string();
    ASSERT_EQ(CompileUnitDefinitions(game, kStandardRules, output, 5), 0);
    for (const auto& box : services.asked)
        ADD_FAILURE() << box.heading << ": " << box.text;
    std::filesystem::remove_all(folder);

    for (const std::string& name : kStandardSounds) {
        const bool inPack = services.index.Find(audio::UpperCase(name)) != nullptr;
        const bool music = name.ends_with(".mp3");
        EXPECT_EQ(inPack, !music) << name;
        if (music) {
            EXPECT_TRUE(std::filesystem::exists(std::string(VELLUMAR_PROGRAM_DIR) + "/" + name));
        }
    }
}

// The build put the compiled standard rule set and its text in the program folder, as a
// compile here writes them.
TEST(DefaultRuleSetWithTheBuiltSounds, TheProgramFolderHoldsTheCompiledRuleSet) {
    const std::filesystem::path shipped =
        std::filesystem::path(VELLUMAR_PROGRAM_DIR) / "Unit Definitions";
    EXPECT_EQ(FileBytes(shipped / "Standard.txt"), FileBytes(kStandardRules));
    BuiltPackServices services;
    Game game{services};
    std::string noOutput;
    ASSERT_EQ(CompileUnitDefinitions(game, kStandardRules, noOutput, 5), 0);
    const std::string built = FileBytes(shipped / "Standard.udf");
    ASSERT_FALSE(built.empty());
    EXPECT_EQ(built, PackUnitTypeTable(game.Rules));
}
#endif

} // namespace
} // namespace vellumar::test
