// A toolbox over a rule set stated in the test and a unit-definition file in a folder of
// its own; templates can be written there too, so a test states the questions it needs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "scripted_player.h"
#include "toolbox/toolbox.h"
#include "world/game.h"

namespace vellumar::toolbox::test {

// The folder name joins the process id and the test's name, so cases run side by side as separate
// processes do not share files. The host's callbacks hold `this` and read the members when called,
// so a test may change `chosen` after construction.
class EditorFixture : public ::testing::Test {
  protected:
    EditorFixture()
        : folder(std::filesystem::temp_directory_path() /
                 ("toolbox_editor_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::create_directories(folder);
        path = (folder / "rules.txt").string();
        host.ProgramFolder = [this] { return folder.string() + "/"; };
        host.UnitDefinitionsFolder = [this] { return folder.string() + "/"; };
        host.SetClipboardText = [this](std::string_view text) { clipboard = text; };
        host.ChooseFile = [this](const FileChoice& choice) {
            choices.push_back(choice);
            return chosen;
        };
        // Choosing a file gives rules.txt unless the test says otherwise.
        chosen = path;
    }
    ~EditorFixture() override { std::filesystem::remove_all(folder); }

    // Binary mode keeps "\r\n" as written on every platform. The stream is a temporary, so the
    // file is closed when the statement ends.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    // A missing file reads as an empty text, so compare with the full content where it matters
    // that the file exists.
    std::string Read(const std::string& name) const {
        std::ifstream in(folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Unit types named in order, each moving on land with one move.
    void Types(const std::vector<std::string>& shortNames) {
        RuleSet& rules = game.Rules;
        rules.UnitTypeCount = static_cast<int16_t>(shortNames.size());
        // Types count from 1, so slot 0 is a spare; types from an earlier call are dropped.
        rules.UnitTypes.assign(shortNames.size() + 1, UnitTypeDefinition{});
        for (size_t t = 1; t <= shortNames.size(); ++t) {
            rules.UnitTypes[t].ShortName = shortNames[t - 1];
            // "Inf" gets the name "Infs", the form the editor's lists and questions show.
            rules.UnitTypes[t].Name = shortNames[t - 1] + "s";
            rules.UnitTypes[t].ByLand = -1;
            rules.UnitTypes[t].Moves = 1;
            rules.UnitTypes[t].BuildTime = 5;
        }
    }
    // The reference points into the vector, so it does not outlive another call of Types.
    UnitTypeDefinition& Type(int t) { return game.Rules.UnitTypes[static_cast<size_t>(t)]; }
    Toolbox Box() { return Toolbox{game, state, host}; }
    std::vector<std::string> Asked() const {
        std::vector<std::string> texts;
        for (const auto& question : player.asked)
            texts.push_back(question.text);
        return texts;
    }
    bool WasAsked(const std::string& part) const {
        for (const auto& question : player.asked)
            if (question.text.find(part) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path folder;
    std::string path;
    std::string chosen;
    std::vector<FileChoice> choices;
    // Must stay above `game`, which is built from it: members are constructed in the order
    // declared and destroyed in reverse.
    ScriptedPlayer player;
    Game game{player};
    ToolboxState state;
    ToolboxHost host;
    std::string clipboard;
};

} // namespace vellumar::toolbox::test
