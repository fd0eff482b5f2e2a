// The options screen as the player meets it: every setting one line of the select list,
// stepped in place with Space (the list's own keys), and written back, applied and saved
// when the list is closed with Enter or Escape. There is no way to leave without saving.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/names_database.h"
#include "world/game.h"
#include "world/hook_list.h"

namespace vellumar {

// What the screen needs of the program around the list.
struct OptionsListHost {
    std::filesystem::path DataFolder; // where "options.ini" is saved
    std::function<void()> HideMenuList;
    // Shows the menu list again when its menu is still open (it was only hidden).
    std::function<void()> ShowMenuList;
    std::function<void(int16_t engine)> TTSSetup;
    std::function<void(int16_t voice, int16_t rate, int16_t volume, int16_t priority,
                       int16_t choice)>
        SetSapiValues;
    // The display mode was read back: at 0 the visual map is disabled and hidden,
    // otherwise it is redrawn.
    std::function<void(int16_t displayMode)> ApplyDisplayMode;
    // The visual map is shown again when it is enabled.
    std::function<void()> ShowVisualMap;
};

// `DataFolder` is start-up's to settle, not a hook.
inline HookList ListHooks(const OptionsListHost& host) {
    const auto& [DataFolder, HideMenuList, ShowMenuList, TTSSetup, SetSapiValues, ApplyDisplayMode,
                 ShowVisualMap] = host;
    return HookList("OptionsListHost")
        .Required("HideMenuList", HideMenuList)
        .Required("ShowMenuList", ShowMenuList)
        .Required("TTSSetup", TTSSetup)
        .Required("SetSapiValues", SetSapiValues)
        .Required("ApplyDisplayMode", ApplyDisplayMode)
        .Required("ShowVisualMap", ShowVisualMap);
}

inline constexpr std::string_view kNamingResetText = "Naming Method Reset";
inline constexpr std::string_view kOptionsNotSavedText = "The options could not be saved.";

// Fills the select list with one line per option line (its text and the value's text, the
// value as the line's item value), says the screen's title and speaks the first line.
void ShowOptionsList(Game& game, const std::vector<OptionLine>& lines, const OptionsListHost& host);

// Reads every line's value back into the settings by option id, applies the speech, voice,
// list-sound, display and naming settings, closes the list and saves "options.ini". A
// file that cannot be written is said; the settings stay in force for this run.
void CloseOptionsList(Game& game, const std::vector<OptionLine>& lines,
                      const OptionsListHost& host);

} // namespace vellumar
