// A socket for the network client that is always connected and keeps every payload written
// to it, read back through the framing as the server would read it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "net/frame.h"
#include "net/network_client.h"
#include "net/payloads.h"

namespace vellumar::test {

struct CapturingLink : ServerLink {
    int Open(const std::string&, uint16_t) override { return 0; }
    bool Connected() const override { return true; }
    int Write(std::string_view bytes, int&, std::string&) override {
        reader.Feed(bytes);
        while (auto payload = reader.Next())
            payloads.push_back(*payload);
        return static_cast<int>(bytes.size());
    }
    int Disconnect() override { return 0; }
    void Cancel() override {}
    void Close() override {}

    // The game messages written, as a receiver would read them (sender "me").
    std::vector<IncomingGameMessage> GameMessages() const {
        std::vector<IncomingGameMessage> out;
        for (const std::string& payload : payloads) {
            const auto sent = DecodeOutgoingGameMessage(payload);
            if (!sent) continue;
            const auto in =
                DecodeIncomingGameMessage(ForwardedGameMessage(sent->Operation, "me", sent->Body));
            if (in) out.push_back(*in);
        }
        return out;
    }

    FrameReader reader;
    std::vector<std::string> payloads;
};

} // namespace vellumar::test
