/*
 * Runs the chooser as a loop of dialog showings: each pass lists the current folder, shows it
 * through the ChooserDesk and reads the stored result to decide whether to return a path, move to
 * another folder, delete a file or show the dialog again. ListFolder gathers and orders the lines
 * with the help of MatchesPattern, while FindFileAnyCase turns a typed path into the spelling on
 * disk. What must outlive one showing sits in ChooserRun, so a branch that loops again has to
 * leave its outcome there first.
 */
#include "dialogs/file_chooser.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>

#include "dialogs/control_keys.h"

namespace vellumar::dialogs {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNoFileName = "No filename was entered as new filename.";
constexpr std::string_view kCancelledText = "Cancelled";
// Button numbers count from 1 in the order BuildFolderDialog makes the buttons: OK, Cancel,
// Delete. Reordering them there means changing these too.
constexpr int kCancelButton = 2;
constexpr int kDeleteButton = 3;
constexpr int kOkButton = 1;
constexpr int16_t kAnswerYes = 6;
constexpr int16_t kYesNo = 4;

// The cast matters where char is signed: std::tolower is undefined for negative values, which the
// bytes of accented UTF-8 letters would be.
char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// The sizes are compared first, so std::equal cannot read past the end of b.
bool EqualAnyCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

// Names equal but for case are ordered by their exact bytes, so the order does not depend on how
// the folder was read: "README" comes before "readme", as 'R' is 82 and 'r' is 114.
bool LessAnyCase(const ChooserEntry& a, const ChooserEntry& b) {
    const auto less = [](char x, char y) { return Lower(x) < Lower(y); };
    if (std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                     less))
        return true;
    if (std::lexicographical_compare(b.name.begin(), b.name.end(), a.name.begin(), a.name.end(),
                                     less))
        return false;
    return a.name < b.name;
}

// The listing folder: the root when the current folder is empty.
std::string ListingFolder(const std::string& folder) {
    return folder.empty() ? std::string("/") : folder;
}

// The loop of one call: the values that survive between showings.
struct ChooserRun {
    ChooserDesk& desk;
    const ChooseFileRequest& request;
    std::string& messageOut;
    // The folder the next pass lists. It may be empty at the start; ListingFolder then lists the
    // root.
    std::string current;
    // Set when going up, so that the next listing selects the folder just left.
    std::string selectName;
    // Handed to each showing and read back from it, so a refusal does not lose what was typed.
    std::string fileName;
    std::string lastReadable; // the last folder that could be listed

    // The flags are bits and combine: Flags of 9 sets both kChooseMustExist (1) and kChooseNameBox
    // (8).
    bool Has(int16_t flag) const { return (request.Flags & flag) != 0; }
    void Refuse(const std::string& message) {
        messageOut = message;
        desk.MsgBox2(message, 0, "Error");
    }
    // Check a path: the returned path, or "" to show the dialog again.
    std::optional<std::string> Check(const std::string& path, const std::string& listing);
    void Delete(const std::string& path);
    // Where to go when a folder cannot be read: the folder listed before it, else the
    // nearest folder above it that can be read; "" when there is none.
    std::string ReadableFallback(const std::string& listing) const;
    std::string Run();
};

// A value ends the chooser and nullopt makes Run show the dialog again, on the same listing. A
// file that exists comes back in its spelling on disk.
std::optional<std::string> ChooserRun::Check(const std::string& path, const std::string& listing) {
    const std::string found = FindFileAnyCase(path);
    // Also empty when several entries differ from the name only in case, so such a name counts as
    // not found.
    if (found.empty()) {
        if (!Has(kChooseMustExist)) return path;
        Refuse("File " + path + " not found.");
        current = listing;
        return std::nullopt;
    }
    if (Has(kChooseMustNotExist)) {
        Refuse("File " + path + " already exists.");
        current = listing;
        return std::nullopt;
    }
    messageOut.clear();
    return found;
}

std::string ChooserRun::ReadableFallback(const std::string& listing) const {
    std::error_code error;
    // Without the comparison with listing, Run could be sent straight back to the folder that has
    // just failed.
    if (!lastReadable.empty() && lastReadable != listing && fs::is_directory(lastReadable, error))
        return lastReadable;
    std::string folder = listing;
    while (folder.size() > 1) {
        // Searching from the last character but one skips a slash at the end. "/a/b/c" becomes
        // "/a/b", then "/a", then "/", whose length of 1 ends the loop.
        const size_t slash = folder.rfind('/', folder.size() - 2);
        if (slash == std::string::npos) return {};
        folder = slash == 0 ? std::string("/") : folder.substr(0, slash);
        // Opening the folder is the test, since ListFolder needs the same to succeed.
        fs::directory_iterator probe(folder, error);
        if (!error) return folder;
    }
    return {};
}

void ChooserRun::Delete(const std::string& path) {
    // Only regular files are found, so a folder's line is answered with "not found" and no folder
    // is removed.
    const std::string found = FindFileAnyCase(path);
    if (found.empty()) {
        desk.MsgBox2(path + " not found.", 0, "Error");
        return;
    }
    if (desk.MsgBox2("Delete " + found + "?", kYesNo, "Delete") != kAnswerYes) return;
    std::error_code error;
    fs::remove(found, error); // a file that cannot be deleted stays, with no message
}

// The order of the tests on the result matters: ending, Cancel, Delete, a typed path, going up,
// entering a folder, OK, and last a plain choice. Each relies on the earlier ones being ruled out.
std::string ChooserRun::Run() {
    desk.Pause();
    fileName = request.DefaultName;
    current = request.StartFolder;
    selectName = request.SelectName;
    for (;;) {
        // Asked before every showing, not just the first, as another dialog may have come up since
        // the last one closed.
        if (desk.AnotherDialogUp()) {
            desk.Beep();
            return {};
        }
        const std::string listing = ListingFolder(current);
        ChooserListing list = ListFolder(listing, request.Pattern, Has(kChooseFolder), selectName);
        if (!list.readable) {
            desk.Say("The folder " + listing + " cannot be read.");
            // Without a fallback the empty listing is shown all the same, so the player can still
            // cancel.
            const std::string fallback = ReadableFallback(listing);
            if (!fallback.empty()) {
                current = fallback;
                continue;
            }
        } else {
            lastReadable = listing;
        }
        FolderDialogSpec spec{request.Title, list.entries, list.selected, Has(kChooseNameBox),
                              fileName};
        const GenDialogResult result = desk.ShowFolderDialog(spec);
        // Left as Cancel leaves it, unheard: read as a choice, the unshown dialog's result
        // would walk the folders for ever or choose the folder itself.
        if (desk.Ending()) {
            messageOut.clear();
            return {};
        }
        // The row is an index into list.entries, because the dialog's lines are added in that
        // order.
        const int index = result.Number(2);
        // An empty folder has no row to choose. The entry is then blank, with no name and not a
        // folder, which the tests below can handle.
        const bool hasEntry =
            !result.IsEmpty(2) && index >= 0 && index < static_cast<int>(list.entries.size());
        const ChooserEntry entry =
            hasEntry ? list.entries[static_cast<size_t>(index)] : ChooserEntry{};
        // Slot 1 is taken as a key only when no button closed the dialog; 0 in both marks a double
        // click.
        const int key = result.PressedButton == 0 ? result.Number(1) : 0;
        if (result.PressedButton == kCancelButton) {
            messageOut.clear();
            desk.Say(kCancelledText); // the chooser closes without a word otherwise
            return {};
        }
        fileName = result.Text(4);
        // A double click chooses the line, as Enter does.
        if (result.PressedButton == 0 && key == 0) fileName.clear();
        if (result.PressedButton == kDeleteButton || key == kKeyDelete) {
            Delete(JoinPath(listing, fileName.empty() ? entry.name : fileName));
            current = listing;
            continue;
        }
        // A text with a slash is a path of its own and is not joined to the current folder:
        // "/tmp/a.txt" typed in "/home" is checked as it stands.
        if (fileName.find('/') != std::string::npos) {
            if (auto path = Check(fileName, listing)) return *path;
            continue;
        }
        if (key == kKeyLeft || key == kKeyBackspace) {
            const size_t slash = current.rfind('/');
            if (slash == std::string::npos || current == "/") {
                desk.Beep();
            } else {
                // From "/music/rock" this selects "rock" in "/music"; from "/music" it selects
                // "music" in "/".
                selectName = current.substr(slash + 1);
                current = slash == 0 ? std::string("/") : current.substr(0, slash);
            }
            continue;
        }
        // A typed name takes precedence over the selected line, so a folder is entered only when
        // the text is empty.
        if (fileName.empty() && entry.folder) {
            current = JoinPath(current, entry.name);
            continue;
        }
        if (result.PressedButton == kOkButton) {
            if (Has(kChooseFolder)) return JoinPath(current, entry.name);
            if (Has(kChooseMustNotExist) || Has(kChooseNameBox)) {
                if (fileName.empty()) {
                    Refuse(std::string(kNoFileName));
                    continue;
                }
                messageOut.clear();
                const std::string path = JoinPath(current, fileName);
                const std::string found = FindFileAnyCase(path);
                return found.empty() ? path : found;
            }
        }
        // What remains is the choice of a file, by key, by double click, or by OK when no typed
        // name is required.
        if (auto path = Check(JoinPath(current, fileName.empty() ? entry.name : fileName), listing))
            return *path;
    }
}

} // namespace

// Matches greedily and goes back only to the latest star. For "abcb" and "*b" the star first takes
// nothing, then "a"; "b" fits, but the name goes on, so the star grows to "abc" and the last "b"
// ends both. An empty pattern matches no name but an empty one.
bool MatchesPattern(std::string_view name, std::string_view pattern) {
    size_t n = 0;
    size_t p = 0;
    size_t starP = std::string_view::npos;
    size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // Mismatch after a star: the star takes one more character and the rest of the pattern
            // starts over.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars may be left: "a" matches "a*" but not "a?".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    // A folder that ends in a slash gets no second one: "/" and "a" give "/a".
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string FindFileAnyCase(const std::string& path) {
    std::error_code error;
    // The exact spelling wins, even when the folder holds others that differ only in case.
    if (fs::is_regular_file(path, error)) return path;
    const size_t slash = path.rfind('/');
    // For "/a.txt" the part before the slash is empty and means the root; a bare name is looked up
    // in the working directory.
    const std::string folder =
        slash == std::string::npos ? std::string(".") : ListingFolder(path.substr(0, slash));
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string found;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!EqualAnyCase(it->path().filename().string(), name) || !it->is_regular_file(error))
            continue;
        if (!found.empty()) return {}; // two spellings: neither is meant more than the other
        // Only the last part is respelled; the folder part stays as it was given, and a bare name
        // gains no "./".
        found = JoinPath(path.substr(0, slash == std::string::npos ? 0 : slash + 1),
                         it->path().filename().string());
    }
    return found;
}

ChooserListing ListFolder(const std::string& folder, std::string_view pattern, bool foldersOnly,
                          std::string_view selectName) {
    ChooserListing listing;
    std::vector<ChooserEntry> folders;
    std::vector<ChooserEntry> files;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) {
        listing.readable = false;
        return listing;
    }
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        // A failure midway keeps the entries read so far and leaves readable true.
        if (error) break;
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        // An entry whose kind cannot be read is treated as a file, since is_directory answers
        // false on an error.
        std::error_code kindError;
        if (it->is_directory(kindError))
            folders.push_back({name, true});
        else if (!foldersOnly && MatchesPattern(name, pattern))
            files.push_back({name, false});
    }
    std::sort(folders.begin(), folders.end(), LessAnyCase);
    std::sort(files.begin(), files.end(), LessAnyCase);
    for (size_t i = 0; i < folders.size(); ++i) {
        if (EqualAnyCase(folders[i].name, selectName) && !selectName.empty()) {
            listing.selected = static_cast<int>(i);
            break;
        }
    }
    // Moving empties folders, so the search above has to come first.
    listing.entries = std::move(folders);
    listing.entries.insert(listing.entries.end(), files.begin(), files.end());
    return listing;
}

std::string ChooseFile(ChooserDesk& desk, const ChooseFileRequest& request,
                       std::string& messageOut) {
    // The run holds references to the three arguments, which must outlive it. Run fills the empty
    // fields from the request, except lastReadable, which waits for the first folder that opens.
    ChooserRun run{desk, request, messageOut, {}, {}, {}, {}};
    return run.Run();
}

} // namespace vellumar::dialogs
