#include "menus/toolbox_menus.h"

#include <array>
#include <memory>

#include "toolbox/toolbox_runs.h"
#include "world/game.h"

namespace vellumar::menus {

namespace {

constexpr std::string_view kMainMenu = "MENU//01";
constexpr std::array<std::string_view, 4> kBuilderItems = {
    "New Map", "Load Map", "Unit Definition File Toolbox", "Sound Pack Creator"};
constexpr std::array<std::string_view, 6> kToolboxItems = {
    "General UDF Creator - Step 1",       "Unit Creater - Step 2",
    "Attack Table Creater - Step 3",      "Build Table Creater - Step 4",
    "Create Parsed UDF File - Last Step", "Edit UDF Text file in your text editor"};

// What the toolbox keeps while the program runs.
struct ToolboxWiring {
    toolbox::ToolboxState state;
    toolbox::ToolboxHost host;
};

template <size_t N>
void OpenMenu(MenuSystem& menus, const std::array<std::string_view, N>& items,
              std::string_view name) {
    menus.SetupMenu(std::vector<std::string>(items.begin(), items.end()), name, 0);
}

// Whether a finished run leaves the player where no menu would answer his next key: no game
// behind the menus and no menu on show. The main menu is opened for him then, as a run that
// gives up opens it, so that it says its name and line and his first arrow walks it.
bool LeftWithoutMenu(MenuSystem& menus) {
    return menus.GameState().Combat.GameInProgress == 0 && !menus.IsOpen();
}

void OpenMainMenu(MenuSystem& menus) {
    menus.State().MenuDepth = 0;
    menus.MenuRoutine(kMainMenu, 0);
}

// A toolbox item: the menu closes, the run goes, and the main menu opens again.
MenuRoute ToolboxItem(std::string id, std::shared_ptr<ToolboxWiring> wiring,
                      toolbox::RunEnd (*run)(toolbox::Toolbox&)) {
    return {std::move(id), "", [wiring, run](MenuSystem& menus, MenuCall&) {
                menus.CloseListBox();
                toolbox::Toolbox box{menus.GameState(), wiring->state, wiring->host};
                if (run(box) != toolbox::RunEnd::MainMenu && !LeftWithoutMenu(menus)) return;
                OpenMainMenu(menus);
            }};
}

// The creator asks its own questions and says its own result; however it ends (its name
// box left by Escape, too), the player is then back in the main menu.
void SoundPackCreator(MenuSystem& menus, const ToolboxWiring& wiring) {
    menus.CloseListBox();
    if (wiring.host.CreateSoundPack)
        wiring.host.CreateSoundPack();
    else
        menus.GameState().services.MsgBox2("The sound pack creator is not available.", kMsgBoxOk,
                                           "Error", toolbox::kHighPriority);
    if (LeftWithoutMenu(menus)) OpenMainMenu(menus);
}

} // namespace

void AddToolboxMenus(MenuSystem& menus, toolbox::ToolboxHost host) {
    auto wiring = std::make_shared<ToolboxWiring>();
    wiring->host = std::move(host);
    menus.Hooks().builderMenu = [&menus] { OpenMenu(menus, kBuilderItems, kBuilderMenuName); };
    menus.AddRoutes({
        {"BUILDER//UN", "",
         [](MenuSystem& m, MenuCall&) { OpenMenu(m, kToolboxItems, kToolboxMenuName); }},
        {"BUILDER//SO", "", [wiring](MenuSystem& m, MenuCall&) { SoundPackCreator(m, *wiring); }},
        ToolboxItem("TOOLBOX//GE", wiring, toolbox::GeneralSectionRun),
        ToolboxItem("TOOLBOX//UN", wiring, toolbox::UnitBlockRun),
        ToolboxItem("TOOLBOX//AT", wiring, toolbox::AttackTableRun),
        ToolboxItem("TOOLBOX//BU", wiring, toolbox::BuildTableRun),
        ToolboxItem("TOOLBOX//CR", wiring, toolbox::CompileRun),
        ToolboxItem("TOOLBOX//ED", wiring, toolbox::EditRun),
    });
}

} // namespace vellumar::menus
