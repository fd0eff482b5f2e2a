// The web steps of start-up on the desktop: the version check against the web host of the
// setting "Network/WebHost" and the game server's address the main menu offers.
#pragma once

#include <string>

namespace vellumar {

class Services;

// Runs the version check when a web host is set; `serverAddress` becomes the setting
// "Network/GameServerAddress" when the player set one, else the address the web host
// gives ("" for none). False when this program is too old to run.
bool RunReleaseCheck(Services& services, std::string& serverAddress);

} // namespace vellumar
