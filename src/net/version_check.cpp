/*
 * Reads the web host's version file and compares the versions in it with the program's own.
 * ReleaseCheck fetches and unscrambles the text, picks values out by their tags and lets
 * IsNewerVersion judge each one. Doubt counts against the program: a version that is missing or
 * unreadable is treated as newer. Only a program that passes the mandatory version goes on to the
 * other notices and the server address.
 */
#include "net/version_check.h"

#include <cctype>
#include <charconv>

#include "gamestate/scrambler.h"
#include "net/net_text.h"
#include "world/services.h"

namespace vellumar {

namespace {

// A part of a version: a 16-bit integer, blanks around it allowed.
bool ReadPart(std::string_view part, int32_t& value) {
    const std::string trimmed = TrimSpace(part);
    if (trimmed.empty()) return false;
    const char* begin = trimmed.data();
    const char* end = begin + trimmed.size();
    // std::from_chars takes a minus sign but no plus sign, so a leading plus is stepped over.
    if (*begin == '+') ++begin;
    const auto [stop, error] = std::from_chars(begin, end, value);
    // Requiring stop at the end refuses trailing text such as "15b".
    return error == std::errc() && stop == end && value >= -32768 && value <= 32767;
}

bool Fits16(int32_t value) {
    return value >= -32768 && value <= 32767;
}

std::string Unscramble(std::string_view text) {
    ScrambleTotal total = 0;
    return UnscrambleText(text, kVersionFileMode, SplitScrambleSeed(kVersionFileSeed), total);
}

} // namespace

bool IsNewerVersion(std::string_view version, const ProgramVersion& own) {
    const std::string text = TrimSpace(version);
    int32_t parts[3] = {};
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        // After the last part, start lies one past the end, so "2.0" stops here when its third
        // part is wanted. Text behind a third dot is never looked at.
        if (start > text.size()) return true;
        const auto dot = text.find('.', start);
        const std::string_view part = std::string_view(text).substr(
            start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!ReadPart(part, parts[i])) return true;
        start = dot == std::string::npos ? text.size() + 1 : dot + 1;
    }
    // "2.0.15" becomes 20015 and "2.1.0" becomes 20100, which is newer. Parts of 16 bits cannot
    // overflow this 32-bit sum, but the sum must itself fit 16 bits: "3.27.68" gives 32768 and
    // counts as newer.
    const int32_t remote = parts[0] * 10000 + parts[1] * 100 + parts[2];
    const int32_t mine = own.Major * 10000 + own.Minor * 100 + own.Revision;
    if (!Fits16(remote) || !Fits16(mine)) return true;
    return mine < remote;
}

std::string ExtractTagValue(std::string_view text, std::string_view tag) {
    const std::string upper = UpperCase(text);
    // The search runs on an upper-case copy, while the value is cut from the original text and
    // keeps its letter case.
    const auto at = upper.find(UpperCase(tag));
    if (at == std::string::npos || tag.empty()) return {};
    const std::size_t start = at + tag.size();
    if (start + 1 > text.size()) return {};
    // From "<current version=2.0.16>" this takes "2.0.16". The first character is taken unseen, so
    // a ">" directly after the tag does not end the value.
    const auto close = text.find('>', start + 1);
    if (close == std::string_view::npos) return {};
    return std::string(text.substr(start, close - start));
}

std::string ValidServerAddress(std::string_view text) {
    const std::string address = TrimSpace(text);
    if (address.empty() || address.size() > 253) return {};
    for (unsigned char c : address) {
        if (!std::isalnum(c) && c != '.' && c != '-' && c != ':') return {};
    }
    return address;
}

ReleaseCheckResult ReleaseCheck(Services& services, const FetchText& fetch,
                                const std::string& webHost, const ProgramVersion& own) {
    ReleaseCheckResult result;
    std::string text = Unscramble(fetch(webHost + "/" + kVersionFileName));
    if (text.empty()) return result;
    // Text without the marker after one pass gets a second one, so a file scrambled twice is read
    // as well.
    if (UpperCase(text).find("<CURRENT") == std::string::npos) text = Unscramble(text);
    if (text.empty()) return result;

    const std::string release = TrimSpace(ExtractTagValue(text, "<current release="));
    const std::string where = release.empty() ? webHost : release;
    // Comes first because it alone stops the program; the return below also skips fetching the
    // server address, which stays empty. A file without this tag yields an empty version and so
    // blocks the start too.
    if (IsNewerVersion(ExtractTagValue(text, "<mandatory version="), own)) {
        result.Outdated = true;
        services.MsgBox2("Your game version is out of date and you wil not be able to run "
                         "Vellumar.  A more recent version is available from " +
                             where,
                         kMsgBoxOk, "Out of Date Game Version", -1);
        return result;
    }
    const std::string current = TrimSpace(ExtractTagValue(text, "<current version="));
    if (IsNewerVersion(current, own)) {
        services.MsgBox2("Version " + current + " of Vellumar is now available.  " +
                             " It can be downloaded from " + where,
                         kMsgBoxOk, "Vellumar", -1);
    }
    const std::string minimum = TrimSpace(ExtractTagValue(text, "<multi-player minimum version="));
    // Only a notice: the start goes on, and the server address is still fetched.
    if (IsNewerVersion(minimum, own)) {
        services.MsgBox2("Version " + minimum +
                             " of Vellumar is the minimum version to play Multi-Player games. "
                             "You are required to update your game if you are intending to "
                             "play multi-player.  It can be downloaded from " +
                             where,
                         kMsgBoxOk, "Vellumar", -1);
    }
    // Unlike the version file, this page is used as it comes, without unscrambling.
    result.GameServerAddress = ValidServerAddress(fetch(webHost + "/" + kServerAddressFileName));
    result.GameServerPort = "5555";
    return result;
}

} // namespace vellumar
