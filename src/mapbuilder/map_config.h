// The map's configuration: its password, extra free cities, initial placement, introduction
// message, and each player's name, knowledge of the map and faction. The form is shown by
// the desktop; what it shows and how its answers are stored is decided here.
#pragma once

#include <cstdint>

#include "dialogs/gen_dialog_state.h"
#include "mapbuilder/builder_run.h"

namespace vellumar::mapbuilder {

inline constexpr std::string_view kMapConfigCode = "MAPBUILD";
inline constexpr std::string_view kMapConfigTitle = "Map Building Configuration";

// The form for the game's current settings, in the order the player tabs through it.
MapConfigForm MapConfigFormFor(const Game& game);

// Stores the answers of a form closed with OK (pressed button 1); any other button stores
// nothing. True when stored.
bool StoreMapConfig(Game& game, const dialogs::GenDialogResult& result);

// Shows the form and stores its answers: 0 after OK, -1 after Cancel or when the form could
// not be shown (another dialog holds the screen).
int16_t MapBuildConfigDialog(BuilderRun& run);

} // namespace vellumar::mapbuilder
