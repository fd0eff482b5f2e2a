// The keyboard layer's doors on the desktop: what the end of a period resets, the game
// summary's clock, the debug keys' local setting and the plain password box of their lock.
#pragma once

#include <string>
#include <string_view>

class QWidget;

namespace vellumar {

struct Game;
struct Program;
struct TurnClockState;

// The local setting of the debug keys, in the per-user store: off unless the player
// switched it on there. The lock's answer is kept as its digest (DebugLockDigest, in hex);
// without one the lock never opens.
inline constexpr const char* kDebugKeysSetting = "Debug/KeysAllowed";
inline constexpr const char* kDebugLockAnswerSetting = "Debug/LockAnswerSha256";

// The SHA-256 digest in lower-case hex of what is typed at the lock, letter case counting.
std::string DebugLockDigest(std::string_view answer);

// Connects the doors. `window` carries the caption and owns the password box; `clock` is
// the turn clock whose seconds left the game summary reads. The chat reply door is the
// network connection's: it stays as the network wiring leaves it.
void WireKeyboardDesk(Program& program, Game& game, QWidget& window, const TurnClockState& clock);

} // namespace vellumar
