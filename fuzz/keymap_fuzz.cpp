// The key-map readers over any text: no crash, no hang, no read outside a line. The input
// up to the first NUL byte is read as standardKeys.ini, the rest applied as Newkeys.ini;
// a Newkeys.ini that is refused must leave the standard map exactly as it was.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "input/key_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string_view standard = input.substr(0, split);
    const std::string_view user =
        split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    vellumar::KeyMapTable table;
    vellumar::ReadStandardKeys(table, standard);
    const vellumar::KeyMapTable before = table;
    if (!vellumar::ApplyNewKeys(table, user).empty()) {
        if (table.Entries.size() != before.Entries.size() || table.VlrKeyCode != before.VlrKeyCode)
            std::abort();
        for (size_t i = 0; i < table.Entries.size(); ++i) {
            if (table.Entries[i].KeyCode != before.Entries[i].KeyCode ||
                table.Entries[i].Modifiers != before.Entries[i].Modifiers)
                std::abort();
        }
    }
    for (const vellumar::KeyMapEntry& entry : table.Entries) {
        int16_t single = 0, multi = 0;
        vellumar::LookupKeyValue(table, vellumar::RuleSet{}, entry.KeyCode, entry.Modifiers, single,
                                 multi);
        vellumar::LookupKeycode(table, entry.CommandValue);
    }
    return 0;
}
