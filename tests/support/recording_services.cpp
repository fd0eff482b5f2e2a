/*
 * Stands in for the game's surroundings: calls that speak, play or send are appended to public
 * lists, and questions are answered from a queue. The three question calls first log themselves in
 * `asked`, then go through TakeAnswer, which checks the wording, handles a program that is ending,
 * runs the pending interrupt and takes the front of the script. Questions and pumped pauses also
 * end the current event, which is what the repeated-line check in Say depends on. Time moves only
 * when a pause adds to the clock.
 */
#include "support/recording_services.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <gtest/gtest.h>

#include "support/spoken_line_checks.h"

namespace vellumar::test {

namespace {

const char* KindName(DialogKind kind) {
    switch (kind) {
    case DialogKind::MsgBox:
        return "MsgBox2";
    case DialogKind::InputBox:
        return "InputBox2";
    case DialogKind::PickList:
        return "picklist";
    }
    // Reached only by a value outside the three enumerators.
    return "?";
}

} // namespace

// A message box is answered by number, so the text stays empty; the other two kinds fill the text
// and leave the number 0.
void RecordingServices::AnswerMsgBox(int16_t answer, std::string expectedText) {
    script_.push_back({DialogKind::MsgBox, std::move(expectedText), answer, {}});
}

void RecordingServices::AnswerInputBox(std::string answer, std::string expectedText) {
    script_.push_back({DialogKind::InputBox, std::move(expectedText), 0, std::move(answer)});
}

void RecordingServices::AnswerPickList(std::string answer, std::string expectedText) {
    script_.push_back({DialogKind::PickList, std::move(expectedText), 0, std::move(answer)});
}

std::vector<std::string> RecordingServices::SpokenTexts() const {
    std::vector<std::string> texts;
    for (const auto& s : spoken)
        texts.push_back(s.text);
    return texts;
}

bool RecordingServices::WasSaid(const std::string& text) const {
    return std::any_of(spoken.begin(), spoken.end(),
                       [&](const SpokenText& s) { return s.text == text; });
}

bool RecordingServices::SoundPlayed(const std::string& name) const {
    return std::any_of(sounds.begin(), sounds.end(),
                       [&](const SoundCall& s) { return s.name == name; });
}

// Empties the main records between the steps of a test. The script, the clock, the pending
// interrupt and the sound numbering carry on, so ids given out before stay distinct from later
// ones. The three pause lists are cleared together because they share an index.
void RecordingServices::Clear() {
    NextEvent();
    spoken.clear();
    sounds.clear();
    asked.clear();
    server.clear();
    pauses.clear();
    pausesPumped.clear();
    pausesTookKeys.clear();
}

void RecordingServices::CheckWhole(std::string_view route, std::string_view text) const {
    if (!checkGluedSentences) return;
    // The excerpt is up to 24 characters, starting 12 before the spot: a spot at 30 shows from 18,
    // one at 5 shows from 0, so the start can't fall below the text.
    if (const auto at = GluedSentenceAt(text))
        ADD_FAILURE() << route << " glues a sentence to the word before it at \""
                      << text.substr(*at > 12 ? *at - 12 : 0, 24) << "\": \"" << text << "\"";
}

void RecordingServices::Say(std::string_view text, int16_t flags) {
    // A silenced line leaves no trace: it is not recorded, checked or remembered as the last line.
    if (silencedBy != nullptr && *silencedBy == -1) return;
    CheckWhole("Say", text);
    // Must come before lastLine_ is overwritten. Just the line directly before counts, so A, B, A
    // passes while A, A fails. The failure is not fatal, and the repeated line is still recorded.
    if (checkRepeatedLines && lastLine_ && *lastLine_ == text && !text.empty())
        ADD_FAILURE() << "The same line was said twice for one event: \"" << text << "\"";
    lastLine_ = std::string(text);
    spoken.push_back({std::string(text), flags});
}

SoundId RecordingServices::PlaySound(std::string_view name, int volume, int frequency, int pan,
                                     int start, int flags) {
    sounds.push_back({std::string(name), volume, frequency, pan, start, flags});
    // Ids run 1, 2, 3 and so on, in the order of `sounds`. Playing a sound does not make IsPlaying
    // say yes; a test lists the id in stillPlaying for that.
    return nextSound_++;
}

bool RecordingServices::IsPlaying(SoundId id) {
    return std::find(stillPlaying.begin(), stillPlaying.end(), id) != stillPlaying.end();
}

void RecordingServices::RunInterrupt() {
    // The callback is taken out before it runs, so a question or pause inside it doesn't start it
    // again, and a new interrupt it sets is kept for the next chance. The explicit null is needed
    // because a moved-from std::function has no guaranteed state.
    std::function<void()> pending = std::move(interrupt);
    interrupt = nullptr;
    if (pending) pending();
}

// Returns true when `answer` holds a reply of the right kind; on false the caller must ignore it,
// since a mismatched entry may already have been copied in.
bool RecordingServices::TakeAnswer(DialogKind kind, std::string_view text, ScriptedAnswer& answer) {
    CheckWhole(KindName(kind), text);
    if (LeftAsTheProgramEnds(kind, text)) return false;
    NextEvent(); // the answer is the player's next event
    // Runs before the script is looked at, so questions asked by the interrupt take the earlier
    // answers, and answers it adds can serve this question.
    RunInterrupt();
    if (script_.empty()) {
        if (cancelUnscripted) return false;
        ADD_FAILURE() << "Unexpected " << KindName(kind) << ": \"" << text << "\"";
        return false;
    }
    answer = script_.front();
    // The entry is used up even when its kind turns out wrong, so later questions meet the entries
    // after it.
    script_.pop_front();
    if (answer.kind != kind) {
        ADD_FAILURE() << "Expected a " << KindName(answer.kind) << " but was asked "
                      << KindName(kind) << ": \"" << text << "\"";
        return false;
    }
    // Wrong wording fails the test but still gives the answer, which lets the code under test
    // continue along its scripted path.
    if (!answer.expectedText.empty() && text.find(answer.expectedText) == std::string_view::npos) {
        ADD_FAILURE() << KindName(kind) << " \"" << text << "\" does not contain \""
                      << answer.expectedText << "\"";
    }
    return true;
}

bool RecordingServices::LeftAsTheProgramEnds(DialogKind kind, std::string_view text) {
    if (!ending) return false;
    // One count covers all three kinds of question. With the limit at 20, questions 1 to 20 are
    // cancelled and the 21st fails and throws.
    if (++questionsWhileEnding_ <= kMostQuestionsWhileEnding) return true;
    ADD_FAILURE() << KindName(kind) << " asked again and again as the program ends: \"" << text
                  << "\"";
    // The exception passes through TakeAnswer and the question call to break the asking loop. It
    // has no std::exception base, so a handler for that type doesn't catch it.
    throw EndlessAsking{};
}

int16_t RecordingServices::MsgBox2(std::string_view text, int16_t, std::string_view heading,
                                   int16_t) {
    // Logged before TakeAnswer, so the question is on record even if that call fails or throws.
    asked.push_back({DialogKind::MsgBox, std::string(text), std::string(heading)});
    ScriptedAnswer answer;
    return TakeAnswer(DialogKind::MsgBox, text, answer) ? answer.number : int16_t{kAnswerCancel};
}

std::string RecordingServices::InputBox2(std::string_view prompt, std::string_view heading,
                                         std::string_view, std::string_view) {
    asked.push_back({DialogKind::InputBox, std::string(prompt), std::string(heading)});
    ScriptedAnswer answer;
    // Cancel is an empty string, the same as a scripted empty answer; the caller's default value
    // is not used.
    return TakeAnswer(DialogKind::InputBox, prompt, answer) ? answer.text : std::string();
}

std::string RecordingServices::picklist(std::string_view pickListSpec, int16_t, std::string_view) {
    asked.push_back({DialogKind::PickList, std::string(pickListSpec), {}});
    ScriptedAnswer answer;
    return TakeAnswer(DialogKind::PickList, pickListSpec, answer) ? answer.text : std::string();
}

int16_t RecordingServices::PauseWithInterrupt(double seconds, bool pumpEvents, bool watchKeys,
                                              bool) {
    pauses.push_back(seconds);
    pausesPumped.push_back(pumpEvents);
    pausesTookKeys.push_back(watchKeys);
    // Without pumping, the interrupt stays pending and the last spoken line is still remembered,
    // so saying it again counts as a repeat.
    if (pumpEvents) {
        NextEvent();
        RunInterrupt(); // keys arrive only while events are pumped
    }
    // Added after the interrupt, which therefore sees the time at which the pause began. The
    // result is -1 whether or not an interrupt ran.
    clock += seconds;
    return -1;
}

double RecordingServices::SecondsSinceMidnight() {
    // Wraps at 86400: with the default offset of 43200, a clock of 50000 gives 93200 - 86400 =
    // 6800.
    return std::fmod(clock + midnightOffset, 24 * 3600.0);
}

int16_t RecordingServices::ValidSoundFile(std::string_view name, int16_t) {
    const auto sameIgnoringCase = [&](const std::string& known) {
        // Equal lengths are required first, because std::equal reads as many characters from
        // `name` as `known` has. The casts keep characters with negative values from reaching
        // std::tolower, where they are undefined.
        return known.size() == name.size() &&
               std::equal(known.begin(), known.end(), name.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) ==
                          std::tolower(static_cast<unsigned char>(b));
               });
    };
    return std::any_of(knownSounds.begin(), knownSounds.end(), sameIgnoringCase) ? -1 : 0;
}

void RecordingServices::LoadSoundIndex(std::string_view soundPack) {
    soundPacksOpened.emplace_back(soundPack);
}

void RecordingServices::OpenInEditor(std::string_view path) {
    editorOpened.emplace_back(path);
}

void RecordingServices::QueueServerMessage(int16_t operation, std::string_view data, bool flush) {
    server.push_back({operation, -1, {}, std::string(data), flush});
}

void RecordingServices::SendGameMessage(int16_t operation, int16_t gameOperation,
                                        std::string_view target, std::string_view,
                                        std::string_view data) {
    // Shares one list with queued messages, so their relative order is kept. Game messages are
    // recorded as flushed, and the sender's name is dropped.
    server.push_back({operation, gameOperation, std::string(target), std::string(data), true});
}

} // namespace vellumar::test
