/*
 * Looks up typed keys and characters in one fixed table, scanned from the front so that the first
 * match wins. SayCharacter searches by key code and Shift and returns the words to speak, while
 * FindSpeechKey searches by character and returns the entry itself. SpokenForm turns an entry into
 * its spoken text.
 */
#include "audio/speech_keys.h"

namespace vellumar {

// Letters (small, then capital), digits, then punctuation; entry 81 is empty. The spoken
// names are the game's own, spelling included.
const std::array<SpeechKey, kSpeechKeyCount> SpeechKeyTable = {{
    {65, "a", ""},
    {1065, "A", ""},
    {66, "b", ""},
    {1066, "B", ""},
    {67, "c", ""},
    {1067, "C", ""},
    {68, "d", ""},
    {1068, "D", ""},
    {69, "e", ""},
    {1069, "E", ""},
    {70, "f", ""},
    {1070, "F", ""},
    {71, "g", ""},
    {1071, "G", ""},
    {72, "h", ""},
    {1072, "H", ""},
    {73, "i", ""},
    {1073, "I", ""},
    {74, "j", ""},
    {1074, "J", ""},
    {75, "k", ""},
    {1075, "K", ""},
    {76, "l", ""},
    {1076, "L", ""},
    {77, "m", ""},
    {1077, "M", ""},
    {78, "n", ""},
    {1078, "N", ""},
    {79, "o", ""},
    {1079, "O", ""},
    {80, "p", ""},
    {1080, "P", ""},
    {81, "q", ""},
    {1081, "Q", ""},
    {82, "r", ""},
    {1082, "R", ""},
    {83, "s", ""},
    {1083, "S", ""},
    {84, "t", ""},
    {1084, "T", ""},
    {85, "u", ""},
    {1085, "U", ""},
    {86, "v", ""},
    {1086, "V", ""},
    {87, "w", ""},
    {1087, "W", ""},
    {88, "x", ""},
    {1088, "X", ""},
    {89, "y", ""},
    {1089, "Y", ""},
    {90, "z", ""},
    {1090, "Z", ""},
    {48, "0", ""},
    {49, "1", ""},
    {50, "2", ""},
    {51, "3", ""},
    {52, "4", ""},
    {53, "5", ""},
    {54, "6", ""},
    {55, "7", ""},
    {56, "8", ""},
    {57, "9", ""},
    {188, ",", "comma"},
    {190, ".", "period"},
    {191, "/", ""},
    {1188, "<", "less"},
    {1190, ">", "greater"},
    {1191, "?", "question"},
    {1049, "!", "exclaim"},
    {1050, "@", ""},
    {1051, "#", ""},
    {1052, "$", ""},
    {1053, "%", ""},
    {1054, "^", ""},
    {1055, "&", ""},
    {1056, "*", ""},
    {1057, "(", "left parren"},
    {1048, ")", "right parren"},
    {1189, "_", ""},
    {1187, "+", ""},
    {0, "", ""},
    {192, "`", ""},
    {1192, "~", ""},
    {189, "-", "dash"},
    {187, "=", ""},
    {186, ";", "semi colan"},
    {222, "'", "apostrophe"},
    {1186, ":", "colan"},
    {1222, "\"", "quote"},
    {219, "[", "left bracket"},
    {221, "]", "right bracket"},
    {1219, "{", "left brace"},
    {1221, "}", "right brace"},
    {32, " ", "space"},
    {220, "\\", "back slash"},
    {1220, "|", "vertical bar"},
}};

std::string SayCharacter(int16_t keyCode, int16_t shift) {
    if (shift != 0 && shift != 1) return {};
    // Shifted keys sit 1000 above their plain code: key 49 with shift 1 looks for 1049 and yields
    // "exclaim", while key 65 with shift 0 finds 65, which has no spoken name, and yields "a".
    const int wanted = keyCode + (shift == 1 ? 1000 : 0);
    for (const SpeechKey& key : SpeechKeyTable) {
        if (key.KeyValue == wanted) return std::string(SpokenForm(key));
    }
    return {};
}

// The pointer leads into the static table, so it stays valid and the caller must not delete it.
const SpeechKey* FindSpeechKey(char c) {
    for (const SpeechKey& key : SpeechKeyTable) {
        // The size test has to come first: the empty entry has no character to index, and so it
        // never matches, not even for a zero byte.
        if (key.Character.size() == 1 && key.Character[0] == c) return &key;
    }
    return nullptr;
}

} // namespace vellumar
