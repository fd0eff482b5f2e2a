#include "net/network_session.h"

namespace vellumar {

void IncomingMessageRing::Clear() {
    for (std::string& slot : slots_)
        slot.clear();
    // Both start on the last slot: the index 0 lies outside the cycle 1..500, so a ring
    // started there would never find itself full on its first lap and would overwrite.
    write_ = kSlots;
    read_ = kSlots;
}

int IncomingMessageRing::Count() const {
    const int count = write_ - read_;
    return count < 0 ? count + kSlots : count;
}

bool IncomingMessageRing::Push(std::string payload) {
    if (Full()) return false;
    write_ = Next(write_);
    slots_[write_] = std::move(payload);
    return true;
}

std::string IncomingMessageRing::Pop() {
    if (Empty()) return {};
    read_ = Next(read_);
    std::string payload = std::move(slots_[read_]);
    slots_[read_].clear();
    return payload;
}

} // namespace vellumar
