// The account screens of the game-server account service as data and checks: which fields
// each screen shows, its title, description and buttons, the checks of its first button,
// the request that button sends, and what a field says when it gets or loses the focus.
// The window that shows them is the front end's; no password text is ever spoken.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "net/network_client.h"

namespace vellumar {

enum class AccountField : int { RegName, Email, Password1, Password2, Phone, Secret, OldPassword };
constexpr int kAccountFieldCount = 7;

constexpr int16_t kFieldLocked = 4;

struct AccountFieldRow {
    AccountField Field;
    int16_t Flags = 0;           // 0 editable, kFieldLocked read-only
    const char* Label = nullptr; // nullptr: the field's own label
};

struct AccountFieldSpec {
    const char* Label;
    int16_t LabelWidth; // twips
    int16_t BoxWidth;
    bool Masked;
};
const AccountFieldSpec& FieldSpec(AccountField field);

struct AccountLayout {
    AccountDialogKind Kind;
    const char* Title;
    const char* Description; // empty: none
    int16_t DescriptionWidth;
    int16_t SpaceAfterDescription;
    std::span<const AccountFieldRow> Rows;
    std::array<const char*, 4> Buttons; // empty: hidden
    // The server operation whose reply says how the first button's request went, which the
    // player hears before the menu he comes back to; 0 when the reply opens a screen.
    uint8_t SpokenReply = 0;
};
// The layout of an account dialog kind; nullptr for another kind.
const AccountLayout* AccountLayoutOf(AccountDialogKind kind);

inline constexpr std::array<const char*, 8> kSecretQuestions = {
    "What is your Mother's maiden name?",
    "What is the name of the street you lived on when you were born?",
    "What was the name of your favourite pet when you were young?",
    "What was the name of your first school?",
    "What was the name  of your first boy/girl friend?",
    "What is the name of your favour sports team?",
    "What brand of car do you remember your parents first owning?",
    "What was the name of the hospital where you were born?",
};

// True for a malformed address; the empty text and "SYSTEM" (any case) are not malformed.
bool InvalidEmail(std::string_view text);

// What the window's fields hold when the first button is pressed.
struct AccountForm {
    std::array<std::string, kAccountFieldCount> Text;
    std::array<bool, kAccountFieldCount> Shown{};
    int SecretIndex = -1; // the chosen question, -1 for none
    std::string& operator[](AccountField f) { return Text[static_cast<int>(f)]; }
    const std::string& operator[](AccountField f) const { return Text[static_cast<int>(f)]; }
    bool IsShown(AccountField f) const { return Shown[static_cast<int>(f)]; }
};

struct AccountFormError {
    std::string Text;
    std::optional<AccountField> Focus;
};

// The checks of the first button, in order; the first that fails.
std::optional<AccountFormError> CheckAccountForm(const AccountForm& form);

// The whole first button: the checks, the copy into the client's AccountDetails and the
// request. An error leaves the dialog open (nothing sent); nullopt: the request went out.
std::optional<AccountFormError> SubmitAccountForm(NetworkClient& client, Services& services,
                                                  AccountDialogKind kind, const AccountForm& form);

// The boxes' texts from the account values when a dialog is laid out (the password boxes
// and the answer start empty; a field the layout does not fill keeps `current`).
std::string InitialFieldText(AccountDialogKind kind, AccountField field,
                             const AccountDetails& details, const std::string& current);

// What a field says when it gets the focus: `Own` only in the program's own voice (a screen
// reader reads the control), `Always` in every mode.
struct FocusWords {
    std::string Own;
    std::string Always;
};
FocusWords FieldFocusWords(AccountField field, std::string_view label, std::string_view text);
// What leaving a field says. A warning only: the focus always moves on (a malformed
// address is refused by the first button, which puts the focus back).
std::string FieldLeaveWords(AccountField field, std::string_view text,
                            std::string_view passwordText);

} // namespace vellumar
