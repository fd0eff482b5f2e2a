// The version check at start-up: the version file from the maker's web host is compared
// with this program's version, a newer release is announced with where to get it (nothing
// downloaded is ever run), and the game server's address is fetched.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vellumar {

class Services;

inline constexpr char kVersionFileName[] = "vellumarvc5.txt";
inline constexpr char kServerAddressFileName[] = "GameServer.ip";
// The version file's fixed unscrambling parameters (the maker scrambles it with the same).
constexpr int16_t kVersionFileMode = 2;
constexpr int16_t kVersionFileSeed = 5521;

struct ProgramVersion {
    int Major = 2;
    int Minor = 0;
    int Revision = 15;
};

// True when the version is newer than `own`, and also when it cannot be read (fewer than
// three parts, a part that is not a 16-bit integer, a sum outside 16 bits).
bool IsNewerVersion(std::string_view version, const ProgramVersion& own);
// The value after the tag (found in any letter case) up to the next ">", looked for from
// the value's second character on; empty when either is missing.
std::string ExtractTagValue(std::string_view text, std::string_view tag);
// The game server's address from the address file: trimmed, and empty unless it is a host
// name or address (letters, digits, ".", "-", ":" for IPv6, 253 characters at most).
std::string ValidServerAddress(std::string_view text);

struct ReleaseCheckResult {
    std::string GameServerAddress;
    std::string GameServerPort;
    bool Outdated = false; // the mandatory version is newer: this program may not run
};

// Fetches a page as text (empty on failure); the web host is the caller's setting.
using FetchText = std::function<std::string(const std::string& address)>;

// The start-up web steps: mandatory, current and multi-player minimum versions are checked
// in turn; a newer one is announced with the address of the release, never installed.
ReleaseCheckResult ReleaseCheck(Services& services, const FetchText& fetch,
                                const std::string& webHost, const ProgramVersion& own = {});

} // namespace vellumar
