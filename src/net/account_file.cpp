/*
 * Loads, stores and deletes the local account record, and makes up the random name and secret for
 * a new one. Reading sorts the outcome into three states, so that a caller can tell a missing
 * record from one that exists but cannot be decoded. Writing goes through a temporary file beside
 * the target, restricted to its owner before any content goes in.
 */
#include "net/account_file.h"

#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#include "gamestate/packed_string.h"
#include "net/payloads.h"

namespace vellumar {

namespace fs = std::filesystem;

AccountFileResult ReadAccountFile(const fs::path& path) {
    AccountFileResult result;
    std::error_code error;
    if (!fs::exists(path, error)) {
        // A missing file leaves the error clear and keeps the default Absent; only a lookup that
        // itself failed counts as Unreadable.
        if (error) result.Status = AccountFileStatus::Unreadable;
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.Status = AccountFileStatus::Unreadable;
        return result;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        result.Status = AccountFileStatus::Unreadable;
        return result;
    }
    if (bytes.empty()) return result;
    PackedReader reader(bytes, 1);
    // Same order as WriteAccountFile encodes; the fourth string is not read back.
    result.Contents.AccountName = reader.Text();
    result.Contents.Password = reader.Text();
    result.Contents.Handle = reader.Text();
    result.Status = reader.Failed() ? AccountFileStatus::Unreadable : AccountFileStatus::Read;
    return result;
}

bool WriteAccountFile(const fs::path& path, const AccountFileContents& contents) {
    const fs::path temporary = path.string() + ".tmp";
    std::error_code error;
    // Truncating a leftover temporary would keep the permissions it already had, so it is removed
    // first.
    fs::remove(temporary, error);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        // Owner only before a byte of the secret is written.
        fs::permissions(temporary, fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::replace, error);
        if (error) {
            out.close();
            fs::remove(temporary, error);
            return false;
        }
        out << EncodeTexts({contents.AccountName, contents.Password, contents.Handle, ""});
        // Brings buffered write errors into the stream's state while the target is still
        // untouched.
        out.flush();
        if (!out) {
            out.close();
            fs::remove(temporary, error);
            return false;
        }
    }
    fs::rename(temporary, path, error);
    if (error) fs::remove(temporary, error);
    return !error;
}

void DeleteAccountFile(const fs::path& path) {
    std::error_code error;
    fs::remove(path, error);
}

namespace {

std::string RandomText(std::size_t length) {
    static constexpr char kAlphabet[] = "abcdefghijkmnpqrstuvwxyz23456789";
    std::random_device device;
    // sizeof counts the terminating zero, 33 in all, so the highest index is 31, the final '9'.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text += kAlphabet[pick(device)];
    return text;
}

} // namespace

std::string NewAccountName() {
    return "vlr-" + RandomText(12);
}

std::string NewAccountSecret() {
    return RandomText(24);
}

} // namespace vellumar
