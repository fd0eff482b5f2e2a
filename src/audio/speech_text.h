// Texts inside the game are byte strings; speech engines and text widgets take UTF-8. Every
// spoken line is also joined here once, on its way to the player.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vellumar {

// The text as UTF-8: a valid UTF-8 text as it is, anything else read as Windows-1252.
std::string SpeechUtf8(std::string_view bytes);

// A spoken line as the player hears it. Sentences are built of pieces that carry their own
// blanks, and a piece may be an empty word (a unit without a name, a city's empty suffix), so
// the words are joined here: one blank between words, none before a comma, full stop or
// semicolon that closes a word, none at either end of a line, and no line opening with a
// comma. The words themselves are kept, so "3.5", "21, 9" and an ellipsis keep their form.
// A text of punctuation alone (a key named by its character) is only trimmed.
std::string JoinSpokenWords(std::string_view text);

// The lines of a text that have something to say, without their line breaks: a speech
// server takes each as a message of its own. Its generic output module was heard saying a
// message of several lines a second time, cut and glued together, even with no line break
// at its end, but never a message of one line.
std::vector<std::string> SpokenLines(std::string_view text);

} // namespace vellumar
