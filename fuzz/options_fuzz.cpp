// The settings file reader over any bytes: a file is either refused as short, leaving the
// settings untouched, or read into settings that pack again and read back to themselves.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/options_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vellumar;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    GameOptions options;
    if (UnpackOptions(bytes, options) == OptionsRead::Short) {
        if (PackOptions(options) != PackOptions(GameOptions{})) std::abort();
        return 0;
    }
    const PackedString packed = PackOptions(options);
    GameOptions again;
    if (UnpackOptions(packed, again) != OptionsRead::Read) std::abort();
    if (PackOptions(again) != packed) std::abort();
    return 0;
}
