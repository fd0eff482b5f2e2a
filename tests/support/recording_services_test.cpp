/*
 * Tests the test double itself: what it records, how it hands out scripted answers, how it fails
 * on a question the script doesn't fit, and how its clock moves. Failures it is meant to raise are
 * caught with EXPECT_NONFATAL_FAILURE, so they count as passes here.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/recording_services.h"

namespace vellumar::test {
namespace {

TEST(RecordingServices, RecordsSpeechSoundsAndServerTraffic) {
    RecordingServices services;
    services.Say("Hello", 0);
    services.PlaySound("click.wav", -600, -1, 0, 0, 0);
    services.QueueServerMessage(26, "\x01", true);
    EXPECT_TRUE(services.WasSaid("Hello"));
    ASSERT_EQ(services.sounds.size(), 1u);
    // Volume and frequency are stored as given, negative values included.
    EXPECT_EQ(services.sounds[0].volume, -600);
    EXPECT_EQ(services.sounds[0].frequency, -1);
    ASSERT_EQ(services.server.size(), 1u);
    EXPECT_EQ(services.server[0].operation, 26);
    EXPECT_TRUE(services.server[0].flush);
}

TEST(RecordingServices, AnswersQuestionsInScriptOrder) {
    RecordingServices services;
    // The first two answers check a fragment of the question, such as "sentry" within "Moves on
    // sentry:"; the third accepts any pick list.
    services.AnswerMsgBox(kAnswerYes, "mine field");
    services.AnswerInputBox("40", "sentry");
    services.AnswerPickList("3");
    EXPECT_EQ(services.MsgBox2("Enter the mine field?", kMsgBoxYesNo, "Warning", 0), kAnswerYes);
    EXPECT_EQ(services.InputBox2("Moves on sentry:", "Timed Sentry", "10", "0"), "40");
    EXPECT_EQ(services.picklist("p:Build what?|Infantry:1|Armour:3", 0, ""), "3");
    EXPECT_TRUE(services.AllAnswersUsed());
    ASSERT_EQ(services.asked.size(), 3u);
    EXPECT_EQ(services.asked[1].heading, "Timed Sentry");
}

TEST(RecordingServices, UnscriptedQuestionFailsWithItsText) {
    EXPECT_NONFATAL_FAILURE(
        {
            RecordingServices services;
            services.MsgBox2("Would you like to edit the file?", kMsgBoxYesNo, "Error", -1);
        },
        "Would you like to edit the file?");
    // Here the script is not empty, but its front entry is for a message box, so an input box
    // fails on the kind. The macro wants exactly one failure, containing the question's text.
    EXPECT_NONFATAL_FAILURE(
        {
            RecordingServices services;
            services.AnswerMsgBox(kAnswerOk);
            services.InputBox2("Name?", "Naming", "", "");
        },
        "Name?");
}

TEST(RecordingServices, AsTheProgramEndsQuestionsAreCancelledAndAnEndlessOneStops) {
    RecordingServices services;
    services.AnswerMsgBox(kAnswerYes);
    services.ending = true;
    // The scripted Yes is passed over and stays queued, because the ending check comes before the
    // script is touched.
    EXPECT_EQ(services.MsgBox2("Save the map?", kMsgBoxYesNo, "Save", 0), kAnswerCancel);
    EXPECT_EQ(services.InputBox2("Name:", "Name", "Bo", ""), "");
    EXPECT_EQ(services.picklist("p:How many?|2|3", 0, "null"), "");
    EXPECT_FALSE(services.AllAnswersUsed()); // the script waits for a later question
    // The loop gets 20 cancelled answers; the 21st call adds the one expected failure and throws,
    // which is the loop's only way out.
    EXPECT_NONFATAL_FAILURE(
        {
            RecordingServices endless;
            endless.ending = true;
            EXPECT_THROW(for (;;) endless.picklist("p:How many players?|2|3", 0, "null"),
                         RecordingServices::EndlessAsking);
        },
        "asked again and again as the program ends");
}

TEST(RecordingServices, FakeClockAdvancesOnlyByWaits) {
    RecordingServices services;
    // The wall clock starts at 86399.9; a pause of 0.25 brings it to 86400.15, which wraps to
    // 0.15. The comparison has a tolerance because these sums are not exact in binary.
    services.midnightOffset = 24 * 3600.0 - 0.1; // a wait that crosses midnight
    EXPECT_EQ(services.MonotonicSeconds(), 0.0);
    EXPECT_EQ(services.PauseWithInterrupt(0.25, false, false, false), -1);
    EXPECT_DOUBLE_EQ(services.MonotonicSeconds(), 0.25);
    EXPECT_NEAR(services.SecondsSinceMidnight(), 0.15, 1e-9);
}

} // namespace
} // namespace vellumar::test
