// Checks on every line a test hears: a sentence glued to the word before it, as pieces joined
// without a blank leave it ("FightersYou have"), and one line queued twice for one event.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace vellumar::test {

// Where a glued sentence starts in the text (the first letter of its opening word), or
// nothing. Two shapes count: a sentence mark (. ? !) with a capital right after it, and a
// word in lower case run straight into a word that opens sentences of this game ("You",
// "The", "Will", ...). Names made of two capitalised parts ("McKay", "StoneHaven") are
// not glue: only the opening words count after a lower-case letter.
std::optional<size_t> GluedSentenceAt(std::string_view text);

} // namespace vellumar::test
