// The menus a player meets first: the main menu, help, information, controls and the
// computer's skill; and the quitting of the program.
#include <algorithm>
#include <array>

#include "input/key_map.h"
#include "menus/menu_families.h"
#include "reports/unit_names.h"
#include "world/game.h"

namespace vellumar::menus {
namespace {

constexpr std::array<std::string_view, 5> kSkillNames = {
    "Easiest", "Relatively Easy", "Average Difficulty", "Slightly More Difficult",
    "Most Difficult"};
constexpr int16_t kHighestSkill = 4;

constexpr std::array<std::string_view, 6> kHelpItems = {
    "HELP F1",         "Manual in Text Editor", "Key Review Mode Control-F1",
    "Sound Reference", "Edit NewKeys.ini file", "About Vellumar"};

constexpr std::array<std::string_view, 6> kControlsItems = {
    "Options",
    "Sound effect Volume",
    "Adjust AI Difficulty",
    "Give the computer 10 immediate free turns",
    "Give the computer 1 immediate free turn",
    "Reset Sound Card - use this if sounds have stopped playing properly"};

// Key review: Ctrl+F1 in the dispatcher turns it on and off.
constexpr int16_t kKeyF1 = 112;
constexpr int16_t kShiftCtrl = 2;

// A handler that leaves the menu on show takes back the level its activation added.
void StayInMenu(MenuSystem& menus) {
    --menus.State().MenuDepth;
}

// Runs one of the screens other parts of the program provide, or says it is missing and
// keeps the menu.
void OpenScreen(MenuSystem& menus, const std::function<void()>& screen) {
    if (screen) return screen();
    menus.NotAvailable();
    StayInMenu(menus);
}

bool GameInProgress(const Game& game) {
    return game.Combat.GameInProgress != 0;
}

// The main menu's items that an ended game leads back to, and their places in it.
struct MainMenuChoice {
    std::string_view Id;
    std::string_view Item;
    int Index;
};
constexpr std::array<MainMenuChoice, 2> kGameEndChoices = {{
    {"MENU//SI", "Single-Player Game", 0},
    {"MENU//MU", "Multi-Player Game", 1},
}};

void MainMenu(MenuSystem& menus, MenuCall& call) {
    Game& game = menus.GameState();
    MenuState& state = menus.State();
    if (game.Announcements.RemoteGame != 0 && GameInProgress(game)) {
        call.passTo = "MENU//MU";
        return;
    }
    menus.Say("Main Menu", 1);
    std::vector<std::string> items = {"Single-Player Game"};
    const std::string& server = menus.Hooks().gameServerAddress;
    if (!server.empty() && server.rfind("000", 0) != 0) items.emplace_back("Multi-Player Game");
    for (const char* item : {"HELP", "Options", "Builder's Menu", "Quit"})
        items.emplace_back(item);
    menus.SetupMenu(items, "MENU", 0);
    state.MapFromFile = 0;
    // The main menu is the root: it stands on level 1, the slot its id is kept in, whatever
    // level the flow that gave up left behind (a cancelled tool leaves 0). On level 0 the
    // menu it opens would count as the top one, and Back there could never reach it again.
    state.MenuDepth = 1;
    state.MenuHistory[1] = std::string(kMainMenuId);
    menus.SetPreGameLock();
}

// Quit: while a game is played the quitting question decides (it saves or hands over the
// game); before a game the program ends at once.
void QuitItem(MenuSystem& menus, MenuCall&) {
    if (GameInProgress(menus.GameState())) {
        StayInMenu(menus);
        if (menus.Hooks().quit) menus.Hooks().quit();
        return;
    }
    menus.CloseListBox();
    if (menus.Hooks().endProgram) menus.Hooks().endProgram();
}

void HelpMenu(MenuSystem& menus, MenuCall&) {
    menus.Say("Help Menu", 1);
    menus.SetupMenu(std::vector<std::string>(kHelpItems.begin(), kHelpItems.end()), "HELP", 0);
}

std::string ManualPath(MenuSystem& menus) {
    return menus.Hooks().programFolder + std::string(kManualFile);
}

void HelpF1(MenuSystem& menus, MenuCall&) {
    ShowProgramHelp(menus);
    StayInMenu(menus);
}

void ManualItem(MenuSystem& menus, MenuCall&) {
    menus.HideListBox();
    menus.GameState().services.OpenInEditor(ManualPath(menus));
    menus.ShowListBox();
    StayInMenu(menus);
}

void KeyReview(MenuSystem& menus, MenuCall&) {
    MenuHooks& hooks = menus.Hooks();
    if (!hooks.formKeyDown || !hooks.keyReviewMode) return OpenScreen(menus, nullptr);
    Game& game = menus.GameState();
    menus.Say("Press Control-F1 when finished.", 0);
    hooks.formKeyDown(kKeyF1, kShiftCtrl);
    const int16_t keysWereLive = game.Combat.GameKeysActive;
    game.Combat.GameKeysActive = 0;
    menus.HideListBox();
    while (hooks.keyReviewMode()) {
        if (hooks.pumpEvents)
            hooks.pumpEvents();
        else
            game.services.PauseWithInterrupt(0.05, true, false, false);
    }
    game.Combat.GameKeysActive = keysWereLive != 0 ? -1 : 0;
    menus.ShowListBox();
    // Back to the help menu as it was: the next Back leaves it.
    StayInMenu(menus);
}

void SoundReference(MenuSystem& menus, MenuCall&) {
    menus.HideListBox();
    menus.Say("Press Return to hear sound", 0);
    if (menus.Hooks().soundReview) menus.Hooks().soundReview();
    StayInMenu(menus);
}

void EditKeysItem(MenuSystem& menus, MenuCall&) {
    Game& game = menus.GameState();
    menus.HideListBox();
    // The file start-up reads the player's keys from.
    game.services.OpenInEditor((game.Period.Folders.Files.DataFolder / kNewKeysFile).string());
    game.services.PauseWithInterrupt(1, false, false, true);
    menus.ShowListBox();
    StayInMenu(menus);
}

void AboutItem(MenuSystem& menus, MenuCall&) {
    menus.HideListBox();
    menus.GameState().services.MsgBox2("Vellumar version " + menus.Hooks().version, 0,
                                       "About Vellumar", -1);
    // The box closed: the help menu again, and the line the player is back on.
    menus.ReturnToListBox();
    StayInMenu(menus);
}

void InformationMenu(MenuSystem& menus, MenuCall&) {
    const GeneralSettings& words = menus.GameState().Rules.General;
    menus.CloseListBox();
    menus.SetupMenu(
        std::vector<MenuItemSpec>{
            CommandItem("Game Information Summary (?)", 1191),
            PlainItem(CapitalizeFirst(words.LandName) + "/" + CapitalizeFirst(words.WaterName) +
                          " List",
                      0),
            CommandItem("Summary of Surrounding " + words.LandName, 2113),
            CommandItem("Summary of Surrounding " + words.WaterName, 3113),
            CommandItem("Unit count summary for all units", 1113),
            CommandItem("Unit Count Summary for Region", 4113),
            CommandItem("Description of " + words.LandName, 1009),
            CommandItem("Unit Type Capabilities", 4112),
        },
        "INFORMATION", 0);
}

void ControlsMenu(MenuSystem& menus, MenuCall&) {
    menus.SetupMenu(std::vector<std::string>(kControlsItems.begin(), kControlsItems.end()),
                    "CONTROLS", 0);
}

void SkillMenu(MenuSystem& menus, MenuCall&) {
    menus.Say("AI Difficulty", 0);
    const int16_t current = menus.GameState().GameWide.AiDifficultyLevel;
    std::vector<std::string> items;
    for (size_t k = 0; k < kSkillNames.size(); ++k) {
        items.emplace_back(kSkillNames[k]);
        if (static_cast<int16_t>(k) == current) items.back() += " (Current Setting)";
    }
    menus.SetupMenu(items, "AIDifficulty", 0);
}

void ChooseSkill(MenuSystem& menus, MenuCall& call) {
    if (call.itemSelected >= 0 && call.itemSelected <= kHighestSkill)
        menus.GameState().GameWide.AiDifficultyLevel = call.itemSelected;
    menus.CloseListBox();
}

void FreeTurns(MenuSystem& menus, MenuCall& call) {
    Game& game = menus.GameState();
    game.Computer.ComputerFreeTurns = call.selection.find("10") != std::string::npos ? 10 : 1;
    game.SelectedUnit = 0;
    game.Queue.MoveQueueCount = 0;
    menus.CloseListBox();
    game.Movement.MovementTickRequested = -1;
}

// A screen that replaces the menu: the list closes first.
MenuRoute Replacing(std::string id, std::function<void()> MenuHooks::*screen) {
    return {std::move(id), "", [screen](MenuSystem& menus, MenuCall&) {
                const std::function<void()> run = menus.Hooks().*screen;
                menus.CloseListBox();
                if (run)
                    run();
                else
                    menus.NotAvailable();
            }};
}

// A menu another part of the program builds.
MenuRoute Elsewhere(std::string id, std::function<void()> MenuHooks::*screen) {
    return {std::move(id), "",
            [screen](MenuSystem& menus, MenuCall&) { OpenScreen(menus, menus.Hooks().*screen); }};
}

} // namespace

std::vector<MenuRoute> MainMenuRoutes() {
    return {
        {"MENU//01", "", MainMenu},
        Elsewhere("MENU//SI", &MenuHooks::singlePlayerMenu),
        Elsewhere("MENU//MU", &MenuHooks::multiPlayerMenu),
        {"MENU//HE", "", HelpMenu},
        // The main menu stays as it was under the options, its level too: Back after the
        // options have closed leaves the main menu's next menu, not the options again.
        {"MENU//OP", "",
         [](MenuSystem& menus, MenuCall&) {
             if (!menus.Hooks().loadOptions) return OpenScreen(menus, nullptr);
             menus.Hooks().loadOptions();
             StayInMenu(menus);
         }},
        Elsewhere("MENU//BU", &MenuHooks::builderMenu),
        {"MENU//QU", "", QuitItem},
        {"HELP//HE", "", HelpF1},
        {"HELP//MA", "", ManualItem},
        {"HELP//KE", "", KeyReview},
        {"HELP//SO", "", SoundReference},
        {"HELP//ED", "", EditKeysItem},
        {"HELP//AB", "", AboutItem},
        {"INFORMATION//00", "", InformationMenu},
        {"COMMANDS//CO", "", ControlsMenu},
        Replacing("CONTROLS//OP", &MenuHooks::loadOptions),
        Replacing("CONTROLS//SO", &MenuHooks::setSoundVolume),
        {"CONTROLS//AD", "", SkillMenu},
        {"CONTROLS//GI", "", FreeTurns},
        Replacing("CONTROLS//RE", &MenuHooks::resetSounds),
        {"AIDIFFICULTY//AA", "AIDIFFICULTY//ZZ", ChooseSkill},
    };
}

// The program's help is the manual: F1 shows it where the desktop offers no help viewer.
void ShowProgramHelp(MenuSystem& menus) {
    if (menus.Hooks().showHelp)
        menus.Hooks().showHelp();
    else
        menus.GameState().services.OpenInEditor(ManualPath(menus));
}

void OpenMainMenuChoice(MenuSystem& menus, std::string_view id) {
    MenuState& state = menus.State();
    const auto* choice = std::find_if(kGameEndChoices.begin(), kGameEndChoices.end(),
                                      [id](const MainMenuChoice& c) { return c.Id == id; });
    state.MenuHistory[1] = std::string(kMainMenuId);
    state.MenuDepth = 1;
    if (choice != kGameEndChoices.end()) {
        state.MenuHistory[2] = MenuHistoryEntry("MENU", choice->Item, choice->Index);
        state.MenuDepth = 2;
    }
    menus.SetPreGameLock();
    menus.MenuRoutine(id, 0);
}

} // namespace vellumar::menus
