/*
 * Maps key codes to what a dialog control does with them: the button to press, the list line to
 * jump to, or the thing to speak. The functions keep no state and touch no control; the caller
 * acts on the result.
 */
#include "dialogs/control_keys.h"

#include <cctype>

#include "input/key_names.h"

namespace vellumar::dialogs {

int AcceleratorButton(int keyCode, int modifiers,
                      const std::array<std::string_view, 4>& visibleCaptions) {
    const char wanted =
        HotLetterOfKey(static_cast<int16_t>(keyCode), static_cast<int16_t>(modifiers));
    // Without this, a key that types no letter or digit would go on to be compared with the
    // captions.
    if (wanted == '\0') return 0;
    for (size_t k = 0; k < visibleCaptions.size(); ++k) {
        const std::string_view caption = visibleCaptions[k];
        if (caption.empty()) continue;
        // The first match wins: with "Yes", "No" and "Never", N gives 2.
        if (std::toupper(static_cast<unsigned char>(caption[0])) == wanted)
            return static_cast<int>(k) + 1;
    }
    return 0;
}

std::optional<int> EdgeLineOfKey(int keyCode, int modifiers, int lineCount) {
    if (modifiers != 0 || lineCount <= 0) return std::nullopt;
    if (keyCode == kKeyHome) return 0;
    if (keyCode == kKeyEnd) return lineCount - 1;
    return std::nullopt;
}

TypingEcho EchoForKey(int keyCode, int caret, int textLength) {
    switch (keyCode) {
    case kKeyRight:
    case kKeyDelete:
        // The character right of the caret once the key has acted; nothing past the end.
        if (caret < textLength && caret + 1 < textLength)
            return {EchoAction::SpellCharacter, caret + 1};
        return {};
    case kKeyLeft:
    case kKeyBackspace:
        if (caret > 0) return {EchoAction::SpellCharacter, caret - 1};
        return {};
    case kKeyUp:
    case kKeyDown:
    case kKeyHome:
    case kKeyEnd:
    case kKeyEnter:
        return {EchoAction::SayText, 0};
    default:
        return {EchoAction::SayKey, 0};
    }
}

} // namespace vellumar::dialogs
