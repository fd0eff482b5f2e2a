// The screen reader's engine against a real speech-dispatcher that the test starts itself.
#include "audio/speech_dispatcher.h"

#include <libspeechd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "audio/speech.h"
#include "audio/speech_engines.h"
#include "speech_server.h"
#include "support/recording_services.h"
#include "support/wait_until.h"

namespace vellumar::test {
namespace {

using Event = SpeechDispatcherEngine::Event;
using namespace std::chrono_literals;

// What the server reported of each message, filled on the speech library's thread.
class EventLog {
  public:
    SpeechDispatcherEngine::EventListener Listener() {
        return [this](Event event, size_t id) {
            std::lock_guard lock(mutex_);
            events_[id].insert(event);
            changed_.notify_all();
        };
    }
    // Waits for the message to have the event, up to the tests' wait limit.
    ::testing::AssertionResult WaitFor(size_t id, Event event) {
        std::unique_lock lock(mutex_);
        if (changed_.wait_for(lock, kWaitLimit, [&] { return events_[id].count(event) > 0; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "waited " << kWaitLimit.count() << " ms for event "
                                             << static_cast<int>(event) << " of message " << id;
    }
    bool Has(size_t id, Event event) {
        std::lock_guard lock(mutex_);
        return events_[id].count(event) > 0;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<size_t, std::set<Event>> events_;
};

class SpeechDispatcherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server.Start(error)) << error;
    }

    SpeechServer server;
    EventLog events;
};

TEST_F(SpeechDispatcherTest, ConnectsAndSpeaks) {
    auto engine = SpeechDispatcherEngine::Create(events.Listener(), false);
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(engine->IsAvailable());

    ASSERT_TRUE(engine->Speak("Infantry 3 moves north"));
    const size_t id = engine->LastMessageId();
    EXPECT_GT(id, 0u);
    EXPECT_TRUE(events.WaitFor(id, Event::Begin));
    EXPECT_TRUE(events.WaitFor(id, Event::End));

    engine->Stop(); // nothing left to stop: the next text is still heard
    ASSERT_TRUE(engine->Speak("Spoken after a stop"));
    EXPECT_TRUE(events.WaitFor(engine->LastMessageId(), Event::End));
}

// A text of several lines (a box's, the game summary's) goes as one message a line, blank
// lines left out, each said in turn.
TEST_F(SpeechDispatcherTest, EachLineIsAMessageOfItsOwn) {
    auto engine = SpeechDispatcherEngine::Create(events.Listener(), false);
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(engine->Speak("Game Summary"));
    const size_t before = engine->LastMessageId();
    ASSERT_TRUE(engine->Speak("Time 3\r\n Time remaining\r\n\r\nHanna Points:6,\r\n"));
    const size_t last = engine->LastMessageId();
    EXPECT_EQ(last, before + 3);
    for (size_t id = before + 1; id <= last; ++id)
        EXPECT_TRUE(events.WaitFor(id, Event::End));
}

TEST_F(SpeechDispatcherTest, StopCancelsWhatIsQueued) {
    auto engine = SpeechDispatcherEngine::Create(events.Listener(), false);
    ASSERT_NE(engine, nullptr);
    // Another client holds all speech, so that our messages are still queued when we stop.
    char* error = nullptr;
    SPDConnection* holder =
        spd_open2("vellumar-test", "holder", nullptr, SPD_MODE_SINGLE, nullptr, 0, &error);
    free(error);
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(spd_pause_all(holder), 0);

    ASSERT_TRUE(engine->Speak("First queued text"));
    const size_t first = engine->LastMessageId();
    ASSERT_TRUE(engine->Speak("Second queued text"));
    const size_t second = engine->LastMessageId();
    engine->Stop();
    ASSERT_EQ(spd_resume_all(holder), 0);
    spd_close(holder);

    EXPECT_TRUE(events.WaitFor(first, Event::Cancel));
    EXPECT_TRUE(events.WaitFor(second, Event::Cancel));
    EXPECT_FALSE(events.Has(first, Event::Begin));
    EXPECT_FALSE(events.Has(second, Event::Begin));
}

TEST_F(SpeechDispatcherTest, AServerThatGoesAwayIsReconnected) {
    auto engine = SpeechDispatcherEngine::Create(events.Listener(), false);
    auto plain = SpeechDispatcherEngine::Create({}, false); // as the program runs it
    ASSERT_NE(engine, nullptr);
    ASSERT_NE(plain, nullptr);
    ASSERT_TRUE(plain->Speak("Before the server stops"));
    server.Stop();

    EXPECT_FALSE(engine->Speak("Nobody hears this")); // no crash, just lost
    EXPECT_FALSE(plain->Speak("Nobody hears this"));
    engine->Stop();
    plain->Stop();

    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    ASSERT_TRUE(engine->Speak("Heard again"));
    EXPECT_TRUE(events.WaitFor(engine->LastMessageId(), Event::End));
    EXPECT_TRUE(plain->Speak("Heard again"));
}

// Records nothing: the screen reader needs no audio output of ours.
struct NoPcm : PcmOutput {
    void PlayPcm(const int16_t*, size_t, int) override {}
    void StopPcm() override {}
};

TEST_F(SpeechDispatcherTest, TheScreenReaderSettingStartsWithoutAMessage) {
    RecordingServices services;
    NoPcm pcm;
    DesktopSpeechEngines engines(pcm, {}, false);
    GameOptions options;
    options.SpeechSystem = 1;
    SpeechOutput speech(services, engines, options);

    speech.StartFromOptions();
    speech.Say("***Welcome", 0);
    speech.StopSpeech();

    EXPECT_EQ(speech.ActiveSpeechEngine, kScreenReaderSpeech);
    EXPECT_TRUE(services.asked.empty());
    EXPECT_EQ(speech.LastSpokenText, "Welcome");
}

} // namespace
} // namespace vellumar::test
