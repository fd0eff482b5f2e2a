// The game-server protocol readers over any bytes: the frame reader fed in pieces, every
// payload reader, and the client's dispatch of whatever payloads the frames hold. No crash,
// no hang, no read outside the buffer.
#include <cstdint>
#include <string>
#include <string_view>

#include "net/frame.h"
#include "net/network_client.h"
#include "net/payloads.h"
#include "world/quiet_services.h"

namespace {

using namespace vellumar;

struct NullLink : ServerLink {
    int Open(const std::string&, uint16_t) override { return 0; }
    bool Connected() const override { return true; }
    int Write(std::string_view bytes, int&, std::string&) override {
        return static_cast<int>(bytes.size());
    }
    int Disconnect() override { return 0; }
    void Cancel() override {}
    void Close() override {}
};

void ReadEveryPayload(std::string_view data) {
    DecodeLogin(data);
    DecodeCreateGame(data);
    DecodeOutgoingGameMessage(data);
    DecodeIncomingGameMessage(data);
    DecodeUserRecordList(data);
    DecodeUserListRequest(data);
    DecodeGameRecordList(data);
    DecodeRecordUpdate(RecordKind::User, data);
    DecodeRecordUpdate(RecordKind::Game, data);
    DecodeLockRequest(data);
    DecodeLockReply(data);
    DecodeTexts(data, 3);
    AccountDetails details;
    int32_t position = 1;
    ReadAccountRecord(data, position, details);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ReadEveryPayload(bytes);

    // The same bytes as a stream, cut where the first byte says.
    const std::size_t piece = size > 0 ? 1 + data[0] % 16 : 1;
    static QuietServices services;
    NullLink link;
    NetworkSettings settings;
    NetworkClient client(services, link, settings);
    client.SocketConnected();
    FrameReader reader(64 * 1024);
    for (std::size_t at = 0; at < size; at += piece) {
        reader.Feed(bytes.substr(at, piece));
        while (auto payload = reader.Next()) {
            ReadEveryPayload(std::string_view(*payload).substr(payload->empty() ? 0 : 1));
            client.ParseInString(*payload);
        }
        if (reader.Error() != FrameError::None) break;
    }
    return 0;
}
