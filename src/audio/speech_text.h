// Texts inside the game are byte strings; speech engines and text widgets take UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace vellumar {

// The text as UTF-8: a valid UTF-8 text as it is, anything else read as Windows-1252.
std::string SpeechUtf8(std::string_view bytes);

} // namespace vellumar
