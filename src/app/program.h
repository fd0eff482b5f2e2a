// The program: what lives as long as the program does, across games. The settings, the
// folders, the key maps, the menus' state and the connection to the game server are
// members here (one member per subsystem, declared in that subsystem's own header), so a
// test can build a fresh program and nothing of it is a namespace-scope global.
#pragma once

#include "app/game_options.h"
#include "input/command_key_state.h"
#include "input/key_map.h"
#include "input/keyboard_state.h"
#include "input/location_history.h"
#include "mapbuilder/builder_state.h"
#include "menus/menu_state.h"
#include "reports/text_commands.h"

namespace vellumar {

struct Program {
    GameOptions Options;
    KeyMapTable Keys;              // keystrokes to commands, and the VLR key
    KeyboardState Keyboard;        // the dispatcher's latch, review mode and doors
    LocationHistory Locations;     // where Backspace goes back to
    TextCommandState Commands;     // the typed commands' key and word bindings, the last line
    MenuState Menus;               // the menu on show, its level and the back stack
    CommandKeyState KeyCommands;   // what the placement, list, search and report keys keep
    mapbuilder::BuilderState Builder; // the map builder's keys, undo ring, outline and clipboard
};

} // namespace vellumar
