// The version check: versions compared as 16-bit sums, tags found in any case, addresses
// parsed, and a newer release announced with where to get it.
#include <gtest/gtest.h>

#include <map>

#include "gamestate/scrambler.h"
#include "net/http_download.h"
#include "net/version_check.h"
#include "support/recording_services.h"

namespace vellumar {
namespace {

// One version text and whether it counts as newer than the 2.0.15 used in the test.
struct VersionCase {
    const char* version;
    bool newer;
};

class IsNewer : public ::testing::TestWithParam<VersionCase> {};

TEST_P(IsNewer, ComparedWithTwoZeroFifteen) {
    EXPECT_EQ(IsNewerVersion(GetParam().version, ProgramVersion{2, 0, 15}), GetParam().newer);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, IsNewer,
    ::testing::Values(VersionCase{"2.0.16", true}, VersionCase{"2.1.0", true},
                      VersionCase{"1.99.99", false}, VersionCase{"2.0.15", false},
                      VersionCase{"2.0.0", false}, VersionCase{" 2 . 0 . 16 ", true},
                      VersionCase{"2.0.14.9", false}, VersionCase{"4.0.0", true},
                      VersionCase{"2.0", true}, VersionCase{"", true}, VersionCase{"2.x.1", true},
                      VersionCase{"2.0.99999", true}),
    [](const ::testing::TestParamInfo<VersionCase>& info) {
        // GoogleTest allows only letters, digits and underscores here and needs each name to be
        // unique. "2.0.16" at index 0 becomes "v2_0_16_0", and the empty version at index 9
        // becomes "v_9".
        std::string name = info.param.version;
        for (char& c : name) {
            // The cast is needed because isalnum is undefined for a negative char.
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return "v" + name + "_" + std::to_string(info.index);
    });

TEST(ExtractTagValue, FindsTheValueUpToTheNextBracket) {
    // A bracket directly after the tag does not end the value when another follows, so "<current
    // version=>x>" gives ">x". Without a closing bracket the result is empty, just as when the tag
    // is absent.
    const struct {
        const char* text;
        const char* tag;
        const char* value;
    } cases[] = {
        {"<current version=2.0.16>", "<current version=", "2.0.16"},
        {"<Current Version=2.1.0>", "<current version=", "2.1.0"},
        {"<current version=>x>", "<current version=", ">x"},
        {"<current version=>", "<current version=", ""},
        {"<current version=2.0.16", "<current version=", ""},
        {"nothing here", "<current version=", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtractTagValue(c.text, c.tag), c.value) << c.text;
}

TEST(ParseUrlTable, AddressesAsTheDownloadReadsThem) {
    // The port defaults to 80, or to 443 for https. Spaces around the address are dropped but one
    // inside it is refused, as are port 0 and the ftp scheme. The file name leaves out the query:
    // "/a/b.txt?x=1" gives "b.txt".
    const struct {
        const char* address;
        bool valid;
        const char* host;
        int port;
        const char* path;
        const char* file;
    } cases[] = {
        {"example.org", true, "example.org", 80, "/", "/"},
        {" http://example.org:8080/a/b.txt?x=1 ", true, "example.org", 8080, "/a/b.txt?x=1",
         "b.txt"},
        {"https://example.org/v.txt", true, "example.org", 443, "/v.txt", "v.txt"},
        {"example.org:0/x", false, "", 0, "", ""},
        {"ftp://example.org/x", false, "", 0, "", ""},
        {"http://exa mple.org/", false, "", 0, "", ""},
    };
    for (const auto& c : cases) {
        // New for each case, since a host remembered from the case before could fill in for one
        // that is missing.
        UrlMemory memory;
        const auto url = ParseUrl(c.address, memory);
        ASSERT_EQ(url.has_value(), c.valid) << c.address;
        if (!url) continue;
        EXPECT_EQ(url->Host, c.host);
        EXPECT_EQ(url->Port, c.port);
        EXPECT_EQ(url->Path, c.path);
        EXPECT_EQ(url->FileName, c.file);
    }
    UrlMemory memory;
    ASSERT_TRUE(ParseUrl("example.org/a", memory));
    // "/b" names no host of its own, so it takes the one that the call above left in the same
    // memory.
    EXPECT_EQ(ParseUrl("/b", memory)->Host, "example.org") << "the last host is remembered";
}

TEST(ServerAddress, TrimmedAndValidated) {
    // Line ends are trimmed as well as spaces, because the address comes from a downloaded text
    // file. An address with characters that do not belong in one gives an empty string, not a
    // shortened address.
    EXPECT_EQ(ValidServerAddress(" games.example.org\r\n"), "games.example.org");
    EXPECT_EQ(ValidServerAddress("10.0.0.5"), "10.0.0.5");
    EXPECT_EQ(ValidServerAddress("host; rm -rf /"), "");
    EXPECT_EQ(ValidServerAddress("<html>"), "");
    EXPECT_EQ(ValidServerAddress(""), "");
}

// Makes a version file as ReleaseCheck expects to read it, with the same mode and seed. The
// running total starts from zero for each text.
std::string Scrambled(const std::string& text) {
    ScrambleTotal total = 0;
    return ScrambleText(text, kVersionFileMode, SplitScrambleSeed(kVersionFileSeed), total);
}

TEST(ReleaseCheck, ANewerReleaseIsAnnouncedWithWhereToGetIt) {
    test::RecordingServices services;
    std::map<std::string, std::string> web = {
        {"host/vellumarvc5.txt",
         Scrambled("<mandatory version=2.0.0><current version=2.0.16>"
                   "<multi-player minimum version=2.0.0><current release=https://host/v.exe>")},
        {"host/GameServer.ip", "games.example.org\n"},
    };
    services.AnswerMsgBox(kAnswerOk, "Version 2.0.16 of Vellumar is now available.");
    // An address that is not in the map yields an empty string, which stands for a failed
    // download.
    const auto result = ReleaseCheck(
        services, [&web](const std::string& a) { return web[a]; }, "host");
    ASSERT_EQ(services.asked.size(), 1u);
    EXPECT_NE(services.asked[0].text.find("https://host/v.exe"), std::string::npos);
    // The offered 2.0.16 is newer, but the mandatory version is only 2.0.0, so the player is told
    // of the release and may still go on.
    EXPECT_FALSE(result.Outdated);
    EXPECT_EQ(result.GameServerAddress, "games.example.org");
    // Neither of the two files names a port, so this is the one ReleaseCheck supplies itself.
    EXPECT_EQ(result.GameServerPort, "5555");
}

TEST(ReleaseCheck, NoVersionFileSkipsEverything) {
    test::RecordingServices services;
    int fetches = 0;
    const auto result = ReleaseCheck(
        services,
        [&fetches](const std::string&) {
            ++fetches;
            return std::string();
        },
        "host");
    // Only the version file was asked for; with that missing, the server address is not fetched at
    // all.
    EXPECT_EQ(fetches, 1);
    EXPECT_TRUE(result.GameServerAddress.empty());
    EXPECT_TRUE(result.GameServerPort.empty());
}

TEST(ReleaseCheck, AMissingMandatoryTagMeansOutOfDate) {
    test::RecordingServices services;
    services.AnswerMsgBox(kAnswerOk, "out of date");
    const auto result = ReleaseCheck(
        services, [](const std::string&) { return Scrambled("<current version=2.0.15>"); }, "host");
    // ExtractTagValue gives an empty string for an absent tag, and IsNewerVersion counts an empty
    // version as newer, so a missing mandatory version acts like one the program does not meet.
    EXPECT_TRUE(result.Outdated);
}

} // namespace
} // namespace vellumar
