// The one door through which game logic reaches the world outside it: speech, sounds,
// questions to the player, waits, the clock and the game server. The desktop program fills
// it with the audio engine, the dialogs and the event pump; tests fill it with a recorder.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace vellumar {

using SoundId = int32_t;

// Answers of MsgBox2.
enum MsgBoxAnswer : int16_t { kAnswerOk = 1, kAnswerCancel = 2, kAnswerYes = 6, kAnswerNo = 7 };
// Button sets of MsgBox2.
enum MsgBox2Type : int16_t { kMsgBoxOk = 0, kMsgBoxYesNo = 4 };

class Services {
  public:
    virtual ~Services() = default;

    // Speech entry point. A text starting with "***" enters the message history.
    virtual void Say(std::string_view text, int16_t flags) = 0;

    // Plays the sound a sound name names; volume in hundredths of a decibel (-10000 silent),
    // frequency -1 unchanged. Returns the sound's id, 0 when nothing plays.
    virtual SoundId PlaySound(std::string_view name, int volume, int frequency, int pan, int start,
                              int flags) = 0;
    virtual bool IsPlaying(SoundId id) = 0;
    // Stops a sample; pauses a stream.
    virtual void StopPlay(SoundId id) = 0;

    // Questions. Each waits for the player while timers keep running.
    virtual int16_t MsgBox2(std::string_view text, int16_t type, std::string_view heading,
                            int16_t defaultLowPriorityReturn) = 0;
    virtual std::string InputBox2(std::string_view prompt, std::string_view heading,
                                  std::string_view defaultValue,
                                  std::string_view defaultLowPriorityString) = 0;
    virtual std::string picklist(std::string_view pickListSpec, int16_t returnValueAsPosition,
                                 std::string_view defaultLowPriorityString) = 0;
    // The program is ending (its window has closed for good): every question returns at
    // once as its Cancel leaves it, so a loop that asks until it has an answer stops here.
    virtual bool Ending() { return false; }

    // Waits; -1 when the time ran out, 0 when a key stopped the wait.
    virtual int16_t PauseWithInterrupt(double seconds, bool pumpEvents, bool watchKeys,
                                       bool stopOnKey) = 0;

    // Seconds from a monotonic clock: every elapsed-time comparison uses this, so that it
    // survives midnight.
    virtual double MonotonicSeconds() = 0;
    // When the key being handled was pressed, in seconds: by the time the window system
    // stamped on it where it gives one, so that a busy program, which reads keys pressed
    // apart one right after the other, does not take them for pressed together. Only
    // compared with another key's.
    virtual double KeySeconds() { return MonotonicSeconds(); }
    // Seconds since midnight on the wall clock: only for what the player hears as a time.
    virtual double SecondsSinceMidnight() = 0;

    // Sound files: whether the sound a sound name names exists (in the open sound pack or
    // the sound folders), -1 yes, 0 no; and opening a sound pack's index for later look-ups.
    virtual int16_t ValidSoundFile(std::string_view name, int16_t flag) = 0;
    virtual void LoadSoundIndex(std::string_view soundPack) = 0;
    virtual void CloseSoundpack() = 0;

    // The theme music: silenced while a rule set's intro plays; switched to another song
    // (the playing theme stops, and the new one starts at the theme's volume unless the
    // list loop plays or the music volume is 0).
    virtual void SilenceThemeMusic() = 0;
    // Gives a silenced theme its volume back.
    virtual void RestoreThemeMusic() = 0;
    virtual void SwitchThemeMusic(std::string_view themeSong) = 0;
    // The `SoundId` of the theme music started last, 0 for none; the game's end sounds stop it.
    virtual SoundId ThemeSoundId() { return 0; }

    // The visual map: redraws one cell's symbol, and puts the caret on a cell.
    virtual void UpdateScreenCell(int16_t x, int16_t y, int16_t outline) = 0;
    virtual void SetCursor(int16_t x, int16_t y) = 0;

    // Opens a text file in the user's editor, without waiting for it.
    virtual void OpenInEditor(std::string_view path) = 0;

    // The time of saving as the player hears it after a load: the date in the system's
    // long form, " at ", and hours, minutes and AM/PM ("10:15PM"). From the wall clock.
    virtual std::string SaveTimeText() {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char date[96] = {};
        char time[16] = {};
        std::strftime(date, sizeof date, "%A, %B %d, %Y", &local);
        std::strftime(time, sizeof time, "%I:%M%p", &local);
        return std::string(date) + " at " + (time[0] == '0' ? time + 1 : time);
    }
    // The window shows a newly loaded game: the visual map redrawn and focused when it is
    // shown, the location history and the message box emptied.
    virtual void ShowLoadedGame() {}
    // The game has ended on this program: the open dialog and the select list close, the
    // visual map is disabled and hidden, and the menu of `menuId` opens as the root menu.
    virtual void ReturnToMenu(std::string_view /*menuId*/) {}

    // The game server: both do nothing while offline.
    virtual void QueueServerMessage(int16_t operation, std::string_view data, bool flush) = 0;
    virtual void SendGameMessage(int16_t operation, int16_t gameOperation, std::string_view target,
                                 std::string_view senderName, std::string_view data) = 0;
};

} // namespace vellumar
