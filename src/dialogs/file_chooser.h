// The file and folder chooser: the sub-folders of a folder and the files that match a
// pattern, walked by ear. Each step into another folder closes the dialog and opens it
// again on the new listing; the result is the chosen path, or "" when the player cancels.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/gen_dialog_state.h"

namespace vellumar::dialogs {

// ChooseFileFlags.
enum ChooseFileFlag : int16_t {
    kChooseMustExist = 1,
    kChooseFolder = 2,
    kChooseMustNotExist = 4,
    kChooseNameBox = 8,
};

// One line of a listing: a sub-folder or a file, by its real name.
struct ChooserEntry {
    std::string name;
    bool folder = false;
    std::string Shown() const { return folder ? name + " [folder]" : name; }
};

struct ChooserListing {
    std::vector<ChooserEntry> entries; // the sub-folders, then the matching files, each sorted
    int selected = 0;                  // the line to select first
    bool readable = true;              // false: the folder could not be opened
};

// Lists a folder: its sub-folders (the one named selectName, in any case, selected
// first), then unless folders only, the files whose names match the pattern. Hidden
// entries (names beginning with ".") are left out.
ChooserListing ListFolder(const std::string& folder, std::string_view pattern, bool foldersOnly,
                          std::string_view selectName);

// "*" any run of characters, "?" any one character; letters match in either case.
bool MatchesPattern(std::string_view name, std::string_view pattern);

// The path of a name in a folder: the folder, "/" when it has none at its end, the name.
std::string JoinPath(const std::string& folder, const std::string& name);

// The path of the file that the name stands for in its folder, spelt as the file system
// spells it: the path itself when it exists, else the one entry whose name equals it in
// any case; "" when there is none.
std::string FindFileAnyCase(const std::string& path);

// What one showing of the dialog looks like.
struct FolderDialogSpec {
    std::string title;
    std::vector<ChooserEntry> entries;
    int selected = 0;
    bool nameBox = false;
    std::string fileName; // the text the file-name box starts with (result slot 4)
};

// What the chooser needs of the program: the dialog itself, the message boxes, the beep,
// whether another dialog holds the screen, and whether the program is ending.
class ChooserDesk {
  public:
    virtual ~ChooserDesk() = default;
    virtual bool AnotherDialogUp() = 0;
    // Shows the dialog until it closes; what it stored.
    virtual GenDialogResult ShowFolderDialog(const FolderDialogSpec& spec) = 0;
    virtual int16_t MsgBox2(std::string_view text, int16_t type, std::string_view heading) = 0;
    virtual void Say(std::string_view text) = 0;
    virtual void Beep() = 0;
    // A short pause that lets events run, before the first showing.
    virtual void Pause() = 0;
    // The program is ending: the dialog no longer shows, and what it stored is no answer.
    virtual bool Ending() = 0;
};

struct ChooseFileRequest {
    std::string StartFolder;
    std::string Pattern;
    int16_t Flags = 0;
    std::string Title;
    std::string DefaultName;
    std::string SelectName;
};

// The chosen path, "" on Cancel, when another dialog is up or as the program ends.
// messageOut holds the last refusal while the chooser runs; a returned file path, Cancel
// and the program's end empty it.
std::string ChooseFile(ChooserDesk& desk, const ChooseFileRequest& request,
                       std::string& messageOut);

} // namespace vellumar::dialogs
