// The packed-string readers over any bytes: no crash, no hang, no read outside the buffer.
// The first byte picks the reader and its options; the rest is the data.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "gamestate/packed_string.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The choices share bits of this byte. With 67, 67 % 5 picks the string reader, the two low
    // bits set plain and twoByte, and the top two bits give a start at position 2.
    const uint8_t choice = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const int widths[] = {1, 2, 4};
    const int width = widths[(choice >> 2) % 3];
    int32_t position = 1 + (choice >> 6); // also start a little way in
    const bool plain = choice & 1;
    const bool twoByte = choice & 2;

    // Positions count from 1, so a position equal to the size is still on the last byte.
    while (position >= 1 && static_cast<size_t>(position) <= bytes.size()) {
        const int32_t before = position;
        switch (choice % 5) {
        case 0:
            vellumar::UnpackUnsigned(bytes, position, width);
            break;
        case 1:
            vellumar::UnpackSigned(bytes, position, width);
            break;
        case 2: {
            const auto text = vellumar::UnpackString(bytes, position, plain, twoByte);
            if (text && text->size() <= 32767) {
                const std::string packed = vellumar::PackString(*text, plain, twoByte);
                int32_t back = 1;
                if (vellumar::UnpackString(packed, back, plain, twoByte) != *text) std::abort();
            }
            break;
        }
        case 3: {
            // The reader fills as many values as the vector holds, here 1 to 64.
            std::vector<int16_t> values(1 + (choice % 64));
            // The values are 16 bits wide, so width 4 falls back to 2 here and in both calls
            // below.
            if (vellumar::UnpackRunLength(values, bytes, position, width == 4 ? 2 : width)) {
                const auto packed = vellumar::PackRunLength(values, width == 4 ? 2 : width);
                std::vector<int16_t> back(values.size());
                int32_t at = 1;
                // Values that were unpacked must also pack, so a refusal by PackRunLength counts
                // as a failure too.
                if (!packed ||
                    !vellumar::UnpackRunLength(back, *packed, at, width == 4 ? 2 : width))
                    std::abort();
                back[0] = values[0];
                // Slot 0 is left out of the comparison. At width 1 only the low byte has to
                // survive: a value of -1 must come back as 255.
                for (size_t i = 1; i < values.size(); ++i)
                    if (static_cast<uint16_t>(back[i]) !=
                        (static_cast<uint16_t>(values[i]) & (width == 1 ? 0xFF : 0xFFFF)))
                        std::abort();
            }
            break;
        }
        default: {
            // The reader keeps its own position, which has to be copied back for the progress
            // check after the switch.
            vellumar::PackedReader reader(bytes, position);
            reader.Text();
            reader.S1();
            reader.U2();
            reader.Marker(99);
            position = reader.Position();
            // If the four reads consumed nothing, step one byte on, so that the run continues
            // instead of ending at the check below.
            if (position == before) ++position;
            break;
        }
        }
        // Guarantees an end: position rises on each pass, so there can be no more passes than
        // bytes.
        if (position <= before) break; // every read moves on
    }
    return 0;
}
