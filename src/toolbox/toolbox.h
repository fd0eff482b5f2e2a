// What the unit-definition toolbox keeps and needs: the answer slots its templates fill,
// the file a run edits, and the doors to the world outside the core (the file chooser,
// the clipboard, the folders, the sound-pack creator). Dialogs go through game.services.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/hook_list.h"

namespace vellumar {
struct Game;
}

namespace vellumar::toolbox {

inline constexpr std::string_view kCrLf = "\r\n";
// High priority: the question is always put, whatever else holds the screen.
inline constexpr int16_t kHighPriority = -1;
inline constexpr std::string_view kHighPriorityText = "null";

// The answer slots of a template run, numbered from 0; each holds a text or nothing. A slot
// beyond the end is neither read nor written.
class TemplateAnswers {
  public:
    // Empty slots 0..highestSlot.
    void Recreate(int highestSlot) { slots_.assign(Size(highestSlot), std::nullopt); }
    // Slots 0..highestSlot, keeping the content of those that remain.
    void Resize(int highestSlot) { slots_.resize(Size(highestSlot)); }
    void Grow(int count) { slots_.resize(slots_.size() + static_cast<size_t>(count)); }
    int HighestSlot() const { return static_cast<int>(slots_.size()) - 1; }
    bool Contains(int slot) const { return slot >= 0 && slot <= HighestSlot(); }
    // Whether the slot holds a text (the empty text included).
    bool Holds(int slot) const { return Contains(slot) && slots_[Index(slot)].has_value(); }
    // The slot's text; empty when it holds nothing or lies beyond the end.
    std::string Text(int slot) const { return Holds(slot) ? *slots_[Index(slot)] : std::string(); }
    void Set(int slot, std::string value) {
        if (Contains(slot)) slots_[Index(slot)] = std::move(value);
    }
    void Clear(int slot) {
        if (Contains(slot)) slots_[Index(slot)].reset();
    }

  private:
    static size_t Size(int highestSlot) { return highestSlot < 0 ? 0 : highestSlot + 1u; }
    static size_t Index(int slot) { return static_cast<size_t>(slot); }
    std::vector<std::optional<std::string>> slots_;
};

// What outlives one toolbox run, for the whole program run.
struct ToolboxState {
    TemplateAnswers Answers;
    int16_t TemplateSlot = 0;    // the slot of the tag being asked, 0 for none
    int16_t TerrainAddState = 0; // 0 undecided, 1 declined a further repetition, 2 accepted
    std::string EditedUdfPath;   // the unit-definition text file of the current run
};

// A file choice: start folder, pattern, flags, title. The chosen path, "" when cancelled,
// a path ending in "/" when a folder was chosen.
struct FileChoice {
    std::string StartFolder;
    std::string Pattern;
    int16_t Flags = 0;
    std::string Title;
};

// What the toolbox needs beyond the game's services. Unset members do nothing (the chooser
// then cancels).
struct ToolboxHost {
    std::function<std::string(const FileChoice&)> ChooseFile;
    std::function<void(std::string_view text)> SetClipboardText;
    std::function<std::string()> ProgramFolder;         // the templates; ends in "/"
    std::function<std::string()> UnitDefinitionsFolder; // the user's text files; ends in "/"
    // The sound-pack creator; unset when the program has none.
    std::function<void()> CreateSoundPack;
    // Whether the last input box was left by Escape rather than confirmed: both answer the
    // empty text. Unset: never.
    std::function<bool()> InputBoxCancelled;
};

inline HookList ListHooks(const ToolboxHost& host) {
    const auto& [ChooseFile, SetClipboardText, ProgramFolder, UnitDefinitionsFolder,
                 CreateSoundPack, InputBoxCancelled] = host;
    return HookList("ToolboxHost")
        .Required("ChooseFile", ChooseFile)
        .Required("SetClipboardText", SetClipboardText)
        .Required("ProgramFolder", ProgramFolder)
        .Required("UnitDefinitionsFolder", UnitDefinitionsFolder)
        .Required("CreateSoundPack", CreateSoundPack)
        .Required("InputBoxCancelled", InputBoxCancelled);
}

// The answers of a yes/no question that Escape can leave.
enum class Reply { Yes, No, Left };

// One toolbox: the game whose rule-set tables the compiler fills, its state and its host.
struct Toolbox {
    Game& game;
    ToolboxState& state;
    const ToolboxHost& host;

    std::string ProgramFolder() const { return host.ProgramFolder ? host.ProgramFolder() : ""; }
    void SetClipboard(std::string_view text) const {
        if (host.SetClipboardText) host.SetClipboardText(text);
    }
    bool InputBoxCancelled() const { return host.InputBoxCancelled && host.InputBoxCancelled(); }
    // An error box: one "Ok" button, the heading "Error", high priority.
    void Error(const std::string& text) const;
    // A yes/no question at high priority; true for yes.
    bool Yes(const std::string& question, std::string_view heading = "") const;
    // A yes/no question at high priority that opens on the offered answer and that Escape
    // leaves (its box has a Cancel): Left then.
    Reply Ask(const std::string& question, std::string_view heading, Reply offered) const;
};

} // namespace vellumar::toolbox
