// The Services of a test: records what was said and played, answers questions from a
// script, and keeps a fake clock. A question nobody scripted fails the test with its text.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "world/cell.h"
#include "world/services.h"

namespace vellumar::test {

struct SoundCall {
    std::string name;
    int volume = 0;
    int frequency = 0;
    int pan = 0;
    int start = 0;
    int flags = 0;
};

struct SpokenText {
    std::string text;
    int16_t flags = 0;
};

struct ServerMessage {
    int16_t operation = 0;
    int16_t gameOperation = -1; // -1: a queued server message, not a game message
    std::string target;
    std::string data;
    bool flush = false;
};

enum class DialogKind { MsgBox, InputBox, PickList };

struct AskedDialog {
    DialogKind kind;
    std::string text;    // the message, prompt or pick-list spec
    std::string heading; // empty for a pick list
};

class RecordingServices : public Services {
  public:
    // Script the next answers, in the order the questions will come. A non-empty expected
    // text must be contained in the question's text.
    void AnswerMsgBox(int16_t answer, std::string expectedText = {});
    void AnswerInputBox(std::string answer, std::string expectedText = {});
    void AnswerPickList(std::string answer, std::string expectedText = {});
    bool AllAnswersUsed() const { return script_.empty(); }
    // Thrown by a question asked more than `kMostQuestionsWhileEnding` times while `ending`
    // is set: a loop that would ask for ever ends the test instead of hanging it.
    struct EndlessAsking {};
    static constexpr int kMostQuestionsWhileEnding = 20;
    // As the desktop once its window has closed for good: every question is answered at
    // once as its Cancel leaves it, whatever the script holds, and Ending says yes.
    bool ending = false;
    // When set, a question nobody scripted is answered Cancel instead of failing the test.
    bool cancelUnscripted = false;
    // Every line heard, every question and every list is checked: a sentence glued to the
    // word before it fails the test.
    bool checkGluedSentences = true;
    // When set, a line said again with nothing between (no question, no pause that lets
    // keys in) fails the test: one event says its line once. Whole games set it; a test
    // whose one call rightly says a line twice (two units destroyed alike) leaves it off,
    // and a test that drives several events calls NextEvent between them.
    bool checkRepeatedLines = false;
    void NextEvent() { lastLine_.reset(); }
    // When set, nothing is said while the flag it points to is -1, as the desktop's speech
    // is silenced by the game's QuietFlag.
    const int16_t* silencedBy = nullptr;

    std::vector<SpokenText> spoken;
    std::vector<SoundCall> sounds;
    std::vector<AskedDialog> asked;
    std::vector<ServerMessage> server;
    std::vector<double> pauses;
    std::vector<bool> pausesPumped;       // per pause: whether it let events run
    std::vector<bool> pausesTookKeys;     // per pause: whether a key pressed in it was its own
    std::vector<SoundId> stillPlaying;    // IsPlaying says yes to these ids
    std::vector<std::string> knownSounds; // ValidSoundFile says yes to these, in any case
    std::vector<std::string> soundPacksOpened;
    int soundPacksClosed = 0;
    int themeSilenced = 0;                  // SilenceThemeMusic calls
    int themeRestored = 0;                  // RestoreThemeMusic calls
    std::vector<std::string> themeSwitches; // songs SwitchThemeMusic was asked for
    SoundId themeSoundId = 0;               // ThemeSoundId's answer
    std::vector<SoundId> stopped;           // ids passed to StopPlay
    std::vector<std::string> editorOpened;
    std::vector<CellCoord> redrawn; // cells redrawn on the visual map
    CellCoord caret;                // where the visual map's caret was put last
    std::string saveTimeText = "Monday, January 1, 2024 at 12:00PM"; // SaveTimeText's answer
    int loadedGamesShown = 0;                                        // ShowLoadedGame calls
    std::vector<std::string> menusOpened; // ReturnToMenu calls, by menu id
    // Runs once inside the next question or pause that pumps events, as a key pressed
    // meanwhile would.
    std::function<void()> interrupt;
    double clock = 0.0;                  // seconds of the fake monotonic clock
    std::optional<double> keySeconds;    // the stamp of the key being handled, when set
    double midnightOffset = 12 * 3600.0; // the fake wall clock reads clock + this

    // Every spoken text, in order, without flags.
    std::vector<std::string> SpokenTexts() const;
    bool WasSaid(const std::string& text) const;
    bool SoundPlayed(const std::string& name) const;
    void Clear();

    void Say(std::string_view text, int16_t flags) override;
    SoundId PlaySound(std::string_view name, int volume, int frequency, int pan, int start,
                      int flags) override;
    bool IsPlaying(SoundId id) override;
    void StopPlay(SoundId id) override { stopped.push_back(id); }
    int16_t MsgBox2(std::string_view text, int16_t type, std::string_view heading,
                    int16_t defaultLowPriorityReturn) override;
    std::string InputBox2(std::string_view prompt, std::string_view heading,
                          std::string_view defaultValue,
                          std::string_view defaultLowPriorityString) override;
    std::string picklist(std::string_view pickListSpec, int16_t returnValueAsPosition,
                         std::string_view defaultLowPriorityString) override;
    bool Ending() override { return ending; }
    int16_t PauseWithInterrupt(double seconds, bool pumpEvents, bool watchKeys,
                               bool stopOnKey) override;
    double MonotonicSeconds() override { return clock; }
    // The key's own time stamp when a test sets one, else the fake clock.
    double KeySeconds() override { return keySeconds.value_or(clock); }
    double SecondsSinceMidnight() override;
    int16_t ValidSoundFile(std::string_view name, int16_t flag) override;
    void LoadSoundIndex(std::string_view soundPack) override;
    void CloseSoundpack() override { ++soundPacksClosed; }
    void SilenceThemeMusic() override { ++themeSilenced; }
    void RestoreThemeMusic() override { ++themeRestored; }
    void SwitchThemeMusic(std::string_view song) override { themeSwitches.emplace_back(song); }
    SoundId ThemeSoundId() override { return themeSoundId; }
    void UpdateScreenCell(int16_t x, int16_t y, int16_t) override { redrawn.push_back({x, y}); }
    void SetCursor(int16_t x, int16_t y) override { caret = {x, y}; }
    void OpenInEditor(std::string_view path) override;
    std::string SaveTimeText() override { return saveTimeText; }
    void ShowLoadedGame() override { ++loadedGamesShown; }
    void ReturnToMenu(std::string_view menuId) override { menusOpened.emplace_back(menuId); }
    void QueueServerMessage(int16_t operation, std::string_view data, bool flush) override;
    void SendGameMessage(int16_t operation, int16_t gameOperation, std::string_view target,
                         std::string_view senderName, std::string_view data) override;

  protected:
    // True when the program is ending and the question is left as its Cancel leaves it;
    // asked too often so, the test fails and ends (EndlessAsking).
    bool LeftAsTheProgramEnds(DialogKind kind, std::string_view text);

  private:
    struct ScriptedAnswer {
        DialogKind kind;
        std::string expectedText;
        int16_t number = 0;
        std::string text;
    };
    // The next scripted answer for a question, or nullopt after failing the test.
    bool TakeAnswer(DialogKind kind, std::string_view text, ScriptedAnswer& answer);
    void RunInterrupt();

    // Fails the test for a glued sentence in a line, list or question.
    void CheckWhole(std::string_view route, std::string_view text) const;

    std::deque<ScriptedAnswer> script_;
    int questionsWhileEnding_ = 0;
    SoundId nextSound_ = 1;
    std::optional<std::string> lastLine_; // the line said last in the current event
};

} // namespace vellumar::test
