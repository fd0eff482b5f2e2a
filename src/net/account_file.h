// "VOZ.vlr": the game-server account of this installation, in the user data folder. Four
// masked strings: the account name, the password, the handle and an empty string. The file
// is readable by its owner only (mode 0600); that takes the place of sealing the password
// with a platform service, which this platform does not offer.
#pragma once

#include <filesystem>
#include <string>

namespace vellumar {

inline constexpr char kAccountFileName[] = "VOZ.vlr";

struct AccountFileContents {
    std::string AccountName;
    std::string Password;
    std::string Handle;
};

enum class AccountFileStatus {
    Absent, // no file, or an empty one: a new account is set up
    Read,
    Unreadable, // there, but it could not be read: it must be left as it is
};

struct AccountFileResult {
    AccountFileStatus Status = AccountFileStatus::Absent;
    AccountFileContents Contents;
};

AccountFileResult ReadAccountFile(const std::filesystem::path& path);
// Writes the file whole (a temporary file renamed over it), mode 0600. False on failure.
bool WriteAccountFile(const std::filesystem::path& path, const AccountFileContents& contents);
// Deletes the file; a missing file is no error.
void DeleteAccountFile(const std::filesystem::path& path);

// A new account's name and secret: random, so that no one can guess another's account.
std::string NewAccountName();
std::string NewAccountSecret();

} // namespace vellumar
