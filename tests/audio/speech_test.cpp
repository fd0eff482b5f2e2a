/*
 * Checks how a text travels through SpeechOutput: marked texts go into the history, the log takes
 * a line depending on flags and display mode, and the active engine receives the text as UTF-8.
 * Fake engines and a services recorder show what arrived, which pauses were made and which
 * messages were asked. The history, the log and the key table are also tested on their own. In the
 * fixture tests the options and the queued message answers must be set before the engine starts,
 * because starting reads the one and uses up the other.
 */
#include "audio/speech.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/speech_keys.h"
#include "audio/speech_text.h"
#include "speech_fakes.h"
#include "support/recording_services.h"

namespace vellumar::test {
namespace {

using Texts = std::vector<std::string>;

// The speech object of a program with fake engines, the given settings and a recorder
// answering its questions.
struct SpeechFixture : ::testing::Test {
    // The order matters: speech is built from the three members above it, so it must come last,
    // and it is then destroyed first, while the engine logs its engines write to still exist.
    RecordingServices services;
    FakeEngines engines;
    GameOptions options;
    SpeechOutput speech{services, engines, options};

    // Starts an engine that is known to start: no message expected.
    void Use(int16_t engine) { speech.TTSSetup(engine); }
    // Queues the answer to one start-up message. Call it before the start, once for each engine
    // that is expected to fail; the text is only the beginning of the real message.
    void ExpectStartFailure() { services.AnswerMsgBox(kAnswerOk, "Error initializing"); }
};

// --- the message history -------------------------------------------------------------

TEST(MessageHistoryTest, TheTwoHundredAndFirstOverwritesTheOldest) {
    MessageHistory history;
    for (int i = 1; i <= 201; ++i)
        history.Add("event " + std::to_string(i));

    // The history is a ring of 200 slots counted from 1. Event 201 lands in slot (201 - 1) % 200 +
    // 1 = 1, over event 1, which leaves slot 2 as the oldest.
    EXPECT_EQ(history.Newest, 1);
    EXPECT_EQ(history.Entries[1], "event 201");
    EXPECT_EQ(history.Entries[2], "event 2");
    const Texts oldestFirst = history.OldestFirst();
    ASSERT_EQ(oldestFirst.size(), 200u);
    EXPECT_EQ(oldestFirst.front(), "event 2");
    EXPECT_EQ(oldestFirst.back(), "event 201");
}

TEST(MessageHistoryTest, ARepeatedTextKeepsOnlyItsNewestCopy) {
    MessageHistory history;
    history.Add("Fighter out of fuel");
    history.Add("City captured");
    history.Add("Fighter out of fuel");

    EXPECT_EQ(history.OldestFirst(), (Texts{"City captured", "Fighter out of fuel"}));
    // The older copy is blanked in place, not closed up: slot 1 is empty, slot 2 holds "City
    // captured" and the repeat takes slot 3. OldestFirst passes over the blank slot.
    EXPECT_EQ(history.Entries[1], "");
    EXPECT_EQ(history.Entries[3], "Fighter out of fuel");
    EXPECT_EQ(history.Newest, 3);
}

// --- speak: history, log and engine --------------------------------------------------

TEST_F(SpeechFixture, OnlyMarkedTextsEnterTheHistoryWithoutTheirMarker) {
    options.DisplayMode = 1;
    Use(kScreenReaderSpeech);
    speech.Say("***City captured", 0);
    speech.Say("Infantry 3 moves", 0);

    EXPECT_EQ(speech.History.OldestFirst(), Texts{"City captured"});
    // Of the three marker stars the log keeps one, while the history and the engine get the text
    // without any.
    EXPECT_EQ(speech.Log.Text(), "*City captured\r\nInfantry 3 moves\r\n");
    EXPECT_EQ(engines.screenReader.spoken, (Texts{"City captured", "Infantry 3 moves"}));
    EXPECT_EQ(speech.LastSpokenText, "Infantry 3 moves");
}

TEST_F(SpeechFixture, BlankAndBareMarkerTexts) {
    options.DisplayMode = 1;
    Use(kScreenReaderSpeech);

    speech.Say("", 0);
    speech.Say("    ", 0);
    // A text that is empty or only blanks is turned away before history, log and engine, so not
    // even a slot is used.
    EXPECT_EQ(speech.History.Newest, 0);
    EXPECT_EQ(speech.Log.Text(), "");
    EXPECT_TRUE(engines.screenReader.spoken.empty());

    speech.Say("*** ", 0); // the blank after the marker is the text, joined away
    EXPECT_EQ(speech.History.Entries[1], "");

    speech.Say("***", 0); // passes the blank test, stores an empty entry, logs "*"
    EXPECT_EQ(speech.History.Newest, 2);
    EXPECT_EQ(speech.History.Entries[2], "");
    EXPECT_EQ(speech.Log.Text(), "*\r\n*\r\n");
}

TEST_F(SpeechFixture, QuietFlagSilencesEverything) {
    options.DisplayMode = 1;
    Use(kScreenReaderSpeech);
    // The flag is a 16-bit number in which -1 means true. SpeechOutput keeps the address and reads
    // it when it speaks, so setting quiet to 0 below works without attaching it again, and the
    // variable must live as long as it is used.
    int16_t quiet = -1;
    speech.AttachQuietFlag(&quiet);

    speech.Say("***Enemy fighter sighted", 0);
    EXPECT_EQ(speech.History.Newest, 0);
    EXPECT_EQ(speech.Log.Text(), "");
    EXPECT_TRUE(engines.screenReader.spoken.empty());

    quiet = 0;
    speech.Say("***Enemy fighter sighted", 0);
    EXPECT_EQ(speech.History.OldestFirst(), Texts{"Enemy fighter sighted"});
}

TEST_F(SpeechFixture, FlagsAndDisplayModeDecideTheLogAndTheEngine) {
    // In the table a line is logged when displayMode is not 0 and flags is 0 or 2. The text is
    // spoken unless there is no engine, or flags is 2 or -1 while a reader runs.
    struct Case {
        int16_t displayMode;
        int16_t engine;
        int16_t flags;
        bool readerRunning;
        bool logged;
        bool spoken;
    };
    // Texts a screen reader reads from the focused control (flag 2) are the program's to say
    // only while no reader runs, whichever engine the player chose.
    const Case cases[] = {
        {0, kScreenReaderSpeech, 0, false, false, true},  // no display: no log line
        {1, kScreenReaderSpeech, 0, false, true, true},   //
        {2, kScreenReaderSpeech, 1, false, false, true},  // menu titles stay out of the log
        {1, kScreenReaderSpeech, 2, false, true, true},   // a list line, no reader running
        {1, kScreenReaderSpeech, 2, true, true, false},   // the reader reads it itself
        {1, kVoiceSpeech, 2, false, true, true},          //
        {1, kVoiceSpeech, 2, true, true, false},          //
        {1, kScreenReaderSpeech, -1, false, false, true}, // the dialogs' own voicing
        {1, kScreenReaderSpeech, -1, true, false, false}, //
        {1, kVoiceSpeech, -1, false, false, true},        //
        {1, kScreenReaderSpeech, 0, true, true, true},    // a game event: always the program's
        {1, kNoSpeech, 0, false, true, false},            // no engine: log and history fill
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "display " << c.displayMode << " engine " << c.engine
                                        << " flags " << c.flags << " reader " << c.readerRunning);
        // These hide the fixture's members of the same names, so that no history, log or spoken
        // text carries over from one case to the next.
        RecordingServices services;
        FakeEngines engines;
        GameOptions options;
        options.DisplayMode = c.displayMode;
        SpeechOutput speech(services, engines, options);
        speech.TTSSetup(c.engine);
        // Set after TTSSetup, so that the value of the case is the one Say sees.
        speech.ScreenReaderRunning = c.readerRunning;

        speech.Say("***Production finished", c.flags);

        // Holds for all cases, even the one that is neither logged nor spoken: flags, display mode
        // and engine do not keep a marked text out of the history.
        EXPECT_EQ(speech.History.OldestFirst(), Texts{"Production finished"});
        EXPECT_EQ(speech.Log.Text().empty(), !c.logged);
        // With kNoSpeech this picks the screen reader's log, which has to be empty because no
        // engine was created.
        const auto& spoken =
            c.engine == kVoiceSpeech ? engines.voice.spoken : engines.screenReader.spoken;
        EXPECT_EQ(spoken.size(), c.spoken ? 1u : 0u);
    }
}

TEST_F(SpeechFixture, EnginesReceiveUtf8) {
    Use(kVoiceSpeech);
    speech.Say("Caf\xE9 \x93open\x94", 0); // Windows-1252 bytes from an old file
    speech.Say("Caf\xC3\xA9", 0);          // already UTF-8: passed as it is

    // A lone E9 byte is not valid UTF-8, so the first text is converted from Windows-1252: E9
    // becomes C3 A9, 93 becomes E2 80 9C and 94 becomes E2 80 9D. The second text is valid
    // already; converting it again would garble the accent.
    EXPECT_EQ(engines.voice.spoken,
              (Texts{"Caf\xC3\xA9 \xE2\x80\x9Copen\xE2\x80\x9D", "Caf\xC3\xA9"}));
    EXPECT_EQ(speech.LastSpokenText, "Caf\xC3\xA9"); // the game keeps its own bytes
}

// --- the message log -----------------------------------------------------------------

// Records what the widget was told, to show the log is cut and appended, never rebuilt.
struct LogViewRecorder : MessageLogView {
    std::vector<size_t> dropped;
    Texts appended;
    void DropFront(std::string_view text) override { dropped.push_back(text.size()); }
    void Append(std::string_view line) override { appended.emplace_back(line); }
};

TEST(MessageLogTest, CutToTheLastFiftyThousandBeforeTheAppend) {
    MessageLog log;
    LogViewRecorder view;
    log.SetView(&view);
    log.AddLine(std::string(59998, 'x'), false); // 60000 with its line end

    log.AddLine("Turn 12", true);

    // The log holds 60000 bytes before the new line, so 10000 go from the front to leave 50000.
    // The cut comes before the append, so the finished log may be longer than the cap by the
    // newest line.
    EXPECT_EQ(view.dropped, std::vector<size_t>{10000});
    EXPECT_EQ(view.appended.back(), "*Turn 12\r\n");
    // The 10 are one star, the seven characters of "Turn 12" and the two of the line end.
    EXPECT_EQ(log.Text().size(), 50000u + 10u);
    EXPECT_EQ(log.Text().substr(0, 5), "xxxxx");
    // The last two kept bytes, at 49998 and 49999, are the line end of the long first line; the
    // new line starts right after them.
    EXPECT_EQ(log.Text().substr(49998), "\r\n*Turn 12\r\n");

    log.AddLine("Turn 13", false); // stays near the cap from now on
    // The log stood at 50010, so only 10 bytes go now. The unmarked line adds 9: seven characters
    // and a line end.
    EXPECT_EQ(view.dropped.back(), 10u);
    EXPECT_EQ(log.Text().size(), 50000u + 9u);
}

TEST(MessageLogTest, AtTheCapNothingIsCut) {
    MessageLog log;
    // With its line end this line is exactly kKeep long. The cut needs more than that, so the next
    // line is added whole, three bytes with its own line end. No view is attached here, and the
    // log works without one.
    log.AddLine(std::string(MessageLog::kKeep - 2, 'y'), false);
    log.AddLine("z", false);
    EXPECT_EQ(log.Text().size(), MessageLog::kKeep + 3);
    EXPECT_EQ(log.Text().front(), 'y');
}

// --- key names and spelling ----------------------------------------------------------

TEST(SayCharacterTest, KeyPressesAsSpokenCharacters) {
    struct Case {
        int16_t keyCode;
        int16_t shift;
        const char* spoken;
    };
    // Key codes are Windows virtual key codes, such as 65 for A and 112 for F1. Shift 0 and 1
    // choose between the two characters of a key; the other shift values here, and codes without a
    // table entry, give an empty string. The odd spelling "semi colan" is the stored text and is
    // compared exactly.
    const Case cases[] = {
        {65, 0, "a"},
        {65, 1, "A"},
        {90, 1, "Z"},
        {48, 0, "0"},
        {188, 0, "comma"},
        {49, 1, "exclaim"},
        {50, 1, "@"},
        {1, 0, ""},
        {57, 1, "left parren"},
        {48, 1, "right parren"},
        {186, 0, "semi colan"},
        {222, 1, "quote"},
        {220, 0, "back slash"},
        {220, 1, "vertical bar"},
        {32, 0, "space"},
        {191, 0, "/"},
        {65, 2, ""},
        {65, 3, ""},
        {188, 4, ""},
        {112, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SayCharacter(c.keyCode, c.shift), c.spoken)
            << "key " << c.keyCode << " shift " << c.shift;
    }
}

TEST(SayCharacterTest, TheTableHasItsNinetySixEntriesInOrder) {
    EXPECT_EQ(SpeechKeyTable[0].KeyValue, 65);
    // The array counts from 0. Z at 51 and the digit 0 at 52 fit two entries, small and capital,
    // for each of the 26 letters.
    EXPECT_EQ(SpeechKeyTable[51].Character, "Z");
    EXPECT_EQ(SpeechKeyTable[52].Character, "0");
    EXPECT_EQ(SpeechKeyTable[80].KeyValue, 0); // entry 81: the empty one
    EXPECT_EQ(SpeechKeyTable[80].Character, "");
    EXPECT_EQ(SpeechKeyTable[95].SpokenName, "vertical bar");
}

TEST_F(SpeechFixture, SpellWordSpeaksEachKnownCharacterWithAShortPause) {
    options.DisplayMode = 1;
    Use(kScreenReaderSpeech);

    speech.SpellWord("a?", 0);

    // A letter is spoken as itself, a punctuation mark by its name from the key table.
    EXPECT_EQ(engines.screenReader.spoken, (Texts{"a", "question"}));
    EXPECT_EQ(services.pauses, std::vector<double>{0.01}); // none after the last character
    // One stop for each spoken character, so that a new one does not wait behind the one before
    // it.
    EXPECT_EQ(engines.screenReader.stops, 2);
    EXPECT_EQ(speech.LastSpokenText, "question");
    EXPECT_EQ(speech.Log.Text(), "a\r\nquestion\r\n");
}

TEST_F(SpeechFixture, SpellWordSkipsCharactersOutsideTheTable) {
    Use(kVoiceSpeech);
    speech.SpellWord("b\t\xE9!", 0);

    EXPECT_EQ(engines.voice.spoken, (Texts{"b", "exclaim"}));
    // One pause for two spoken characters: the tab and the E9 byte are neither spoken nor given a
    // pause of their own.
    EXPECT_EQ(services.pauses, std::vector<double>{0.01});
}

TEST_F(SpeechFixture, SpellLastThingSpokenKeepsTheLastText) {
    Use(kVoiceSpeech);
    speech.Say("Go!", 0);
    // Forgets the spoken "Go!", so that only the spelled characters are left to compare.
    engines.voice.spoken.clear();

    speech.SpellLastThingSpoken();

    EXPECT_EQ(engines.voice.spoken, (Texts{"G", "o", "exclaim"}));
    // Unlike SpellWord, this waits 0.4 after each character, the last one included: three
    // characters, three pauses.
    EXPECT_EQ(services.pauses, (std::vector<double>{0.4, 0.4, 0.4}));
    // Spelling would otherwise leave "exclaim" here, as SpellWord leaves its last character.
    // Keeping the text lets the player have it spelled again.
    EXPECT_EQ(speech.LastSpokenText, "Go!");
}

// --- stopping ------------------------------------------------------------------------

TEST_F(SpeechFixture, SuppressedStopsLeaveTheSpeechRunning) {
    Use(kScreenReaderSpeech);
    speech.StopSpeechSuppressed = -1;

    speech.StopSpeech();
    speech.StopSpeakingAll();
    EXPECT_EQ(engines.screenReader.stops, 0);

    // StopSpeaking(1) gets through although stops are suppressed; StopSpeech and StopSpeakingAll
    // above respect the flag.
    speech.StopSpeaking(1);
    EXPECT_EQ(engines.screenReader.stops, 1);

    speech.StopSpeechSuppressed = 0;
    speech.StopSpeech();
    EXPECT_EQ(engines.screenReader.stops, 2);
}

TEST_F(SpeechFixture, StopsReachOnlyTheEngineInUse) {
    Use(kVoiceSpeech);
    Use(kScreenReaderSpeech); // the voice lives on, unused
    speech.StopSpeech();
    EXPECT_EQ(engines.screenReader.stops, 1);
    EXPECT_EQ(engines.voice.stops, 0);

    Use(kNoSpeech);
    speech.StopSpeech();
    // The sum is still the one stop from before: with no engine in use, neither of the two living
    // engines is told to stop.
    EXPECT_EQ(engines.screenReader.stops + engines.voice.stops, 1);
}

// --- choosing the engine -------------------------------------------------------------

TEST_F(SpeechFixture, AScreenReaderThatCannotStartFallsBackToTheVoice) {
    engines.screenReaderRuns = false;
    ExpectStartFailure();

    speech.TTSSetup(kScreenReaderSpeech);

    EXPECT_EQ(speech.ActiveSpeechEngine, kVoiceSpeech);
    // Has to be fatal, because the next lines read asked[0], which does not exist in an empty
    // list.
    ASSERT_EQ(services.asked.size(), 1u);
    EXPECT_EQ(services.asked[0].text, "Error initializing screen reader or eSpeak NG.");
    EXPECT_EQ(services.asked[0].heading, "Error! ");
    speech.Say("Hello", 0);
    EXPECT_EQ(engines.voice.spoken, Texts{"Hello"});
}

TEST_F(SpeechFixture, NoEngineAtAllGoesOnSilentlyAndKeepsTheSetting) {
    engines.screenReaderRuns = false;
    engines.voiceRuns = false;
    options.SpeechSystem = 1;
    options.DisplayMode = 1;
    // One answer for the screen reader and one for the voice that is tried after it.
    ExpectStartFailure();
    ExpectStartFailure();

    speech.StartFromOptions();

    EXPECT_EQ(services.asked.size(), 2u);
    EXPECT_TRUE(services.AllAnswersUsed());
    EXPECT_EQ(speech.ActiveSpeechEngine, kNoSpeech);
    EXPECT_EQ(options.SpeechSystem, 1);
    speech.Say("***Still here", 0);
    speech.StopSpeech();
    EXPECT_EQ(speech.History.OldestFirst(), Texts{"Still here"});
    EXPECT_EQ(speech.Log.Text(), "*Still here\r\n");
}

TEST_F(SpeechFixture, AFailingVoiceGoesStraightToSilence) {
    engines.voiceRuns = false;
    ExpectStartFailure();
    speech.TTSSetup(kVoiceSpeech);
    EXPECT_EQ(speech.ActiveSpeechEngine, kNoSpeech);
    // The fallback runs one way only: a screen reader falls back to the voice, but a failing voice
    // does not try the screen reader.
    EXPECT_EQ(engines.screenReadersCreated, 0);
}

TEST_F(SpeechFixture, TheVoiceIsCreatedOnceTheScreenReaderEachTime) {
    Use(kVoiceSpeech);
    Use(kVoiceSpeech);
    Use(kScreenReaderSpeech);
    Use(kScreenReaderSpeech);
    // A voice that exists is used again, while choosing the screen reader makes a new one even
    // when it is already in use.
    EXPECT_EQ(engines.voicesCreated, 1);
    EXPECT_EQ(engines.screenReadersCreated, 2);
    EXPECT_TRUE(services.asked.empty());

    Use(kNoSpeech); // the engines stay as they are
    EXPECT_EQ(speech.ActiveSpeechEngine, kNoSpeech);
    EXPECT_TRUE(speech.HasVoice());
    EXPECT_TRUE(speech.HasScreenReader());
}

TEST(SpeechSettingTest, SettingsMapToEngines) {
    EXPECT_EQ(SpeechEngineForSetting(0), kNoSpeech);
    EXPECT_EQ(SpeechEngineForSetting(1), kScreenReaderSpeech);
    EXPECT_EQ(SpeechEngineForSetting(2), kVoiceSpeech);
    EXPECT_EQ(SpeechEngineForSetting(3), kVoiceSpeech);
    // A setting outside 0 to 3 is not an error; both 7 and -1 choose the screen reader.
    EXPECT_EQ(SpeechEngineForSetting(7), kScreenReaderSpeech);
    EXPECT_EQ(SpeechEngineForSetting(-1), kScreenReaderSpeech);
}

// --- voice settings ------------------------------------------------------------------

TEST_F(SpeechFixture, StartUpAppliesTheSavedVoiceSettings) {
    options.SpeechSystem = 3;
    options.SapiVoice = 1;
    options.SapiRate = 7;
    options.SapiVolume = 60;
    speech.StartFromOptions();

    EXPECT_EQ(speech.ActiveSpeechEngine, kVoiceSpeech);
    // The saved number is passed on as it is, so SapiVoice 1 means the second voice, counted from
    // 0.
    EXPECT_EQ(engines.voice.voice, 1);
    EXPECT_EQ(engines.voice.rate, 7);
    EXPECT_EQ(engines.voice.volume, 60);
}

TEST_F(SpeechFixture, SetSapiValuesStopsAtTheFirstRefusal) {
    Use(kVoiceSpeech);
    engines.voice.voiceCount = 2;

    // The arguments are voice, rate, volume, priority and the number of the choice. They are
    // applied in that order, which is why a refusal leaves the earlier values set and the later
    // ones untouched.
    speech.SetSapiValues(5, 3, 50, 0, 1); // no voice 5: nothing after it either
    EXPECT_EQ(engines.voice.voice, 0);
    EXPECT_EQ(engines.voice.rate, 0);
    EXPECT_EQ(engines.voice.volume, 100);

    // Voice 1 is accepted first; then 30 is above kMaxRate, so the volume of 50 is not reached and
    // stays 100.
    speech.SetSapiValues(1, 30, 50, 0, 1); // rate refused: the voice stays chosen
    EXPECT_EQ(engines.voice.voice, 1);
    EXPECT_EQ(engines.voice.volume, 100);

    speech.SetSapiValues(0, 4, 40, 0, -3); // a negative choice is voice 1
    EXPECT_EQ(engines.voice.rate, 4);
    EXPECT_EQ(engines.voice.volume, 40);

    speech.SetSapiValues(1, 9, 90, 0, 2); // voice 2 never exists
    speech.SetSapiValues(1, 9, 90, 0, 0);
    // Still 4 from the call before: with choice 2 or 0 the rate of 9 never reached the voice.
    EXPECT_EQ(engines.voice.rate, 4);
}

TEST_F(SpeechFixture, VoiceValuesReachTheVoiceWhileTheScreenReaderSpeaks) {
    speech.SetSapiValues(1, 2, 30, 0, 1); // no voice yet: dropped
    Use(kVoiceSpeech);
    Use(kScreenReaderSpeech);
    // The values go to the voice that exists, not to the engine in use, so they are ready when the
    // player switches back.
    speech.SetSapiValues(1, 2, 30, 0, 1);
    EXPECT_EQ(engines.voice.rate, 2);
    EXPECT_EQ(engines.voice.volume, 30);
}

TEST_F(SpeechFixture, AdjustRate2ClampsToTheVoiceRange) {
    Use(kVoiceSpeech);
    int16_t rate = 0;
    // The rate is read and written back through the reference: 0 + 25 is held at 21, then 21 - 40
    // = -19 at -10. Without the clamp the voice would refuse both values and keep its old rate.
    speech.AdjustRate2(25, rate);
    EXPECT_EQ(rate, 21);
    speech.AdjustRate2(-40, rate);
    EXPECT_EQ(rate, -10);
    EXPECT_EQ(engines.voice.rate, -10);
}

} // namespace
} // namespace vellumar::test
