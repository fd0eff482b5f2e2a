/*
 * Describes the account screens as constant tables and turns a filled-in form into a request. A
 * dialog looks up its layout, fills its boxes through InitialFieldText and, on the first button,
 * hands an AccountForm to SubmitAccountForm. That runs the shared checks, copies the entries into
 * the client's AccountDetails and then calls the client operation for the dialog kind.
 * AccountDetails is the state shared between screens: what one screen stores there, a later one
 * shows again. The focus functions only return words and change nothing.
 */
#include "net/account_forms.h"

#include <algorithm>

#include "net/net_text.h"
#include "net/server_operations.h"
#include "world/services.h"

namespace vellumar {

namespace {

using F = AccountField;

// Counted on the text as typed, before SubmitAccountForm trims it.
constexpr std::size_t kMinPassword = 6;

// Indexed by the value of AccountField, so the entries must stay in the order of that enum: Secret
// is 5 and OldPassword 6. A new field needs its entry at the matching place and a larger
// kAccountFieldCount.
constexpr AccountFieldSpec kFieldSpecs[kAccountFieldCount] = {
    {"Full Name", 1500, 2500, false},
    {"EMail", 1000, 2500, false},
    {"Password:", 1500, 1500, true},
    {"Confirm Password:", 1500, 1500, true},
    {"Phone Number", 1500, 2000, false},
    {"Select a question that will prove to us your identity in case you lose your information",
     6500, 5500, false},
    {"Old Password", 2000, 2000, true},
};

// In this and the following row tables the order is both the order on the screen and the Tab
// order, and the first row takes the first focus. A table must therefore have at least one row.
constexpr AccountFieldRow kLoginRows[] = {{F::Email}, {F::Password1}};
// The third row reuses the Password1 box under another label; its widths and masking still come
// from the field's own spec.
constexpr AccountFieldRow kChangeRows[] = {
    {F::Email}, {F::OldPassword}, {F::Password1, 0, "New Password"}, {F::Password2}};
constexpr AccountFieldRow kRecoveryRows[] = {{F::Email}};
constexpr AccountFieldRow kCreateRows[] = {{F::RegName}, {F::Email}};
// The name and address come from AccountDetails, as the first step stored them, and are locked
// here.
constexpr AccountFieldRow kCreate2Rows[] = {{F::RegName, kFieldLocked},
                                            {F::Email, kFieldLocked},
                                            {F::Phone},
                                            {F::Password1},
                                            {F::Password2},
                                            {F::Secret}};
constexpr AccountFieldRow kInformationRows[] = {
    {F::RegName, kFieldLocked}, {F::Email, kFieldLocked}, {F::Phone}, {F::Secret}};

// Each Rows span points into the static tables above, so a layout stays valid for the whole run.
// Create Account names no operation, which leaves its SpokenReply 0.
const AccountLayout kLayouts[] = {
    {kAccountLogin,
     "Login",
     "",
     0,
     0,
     kLoginRows,
     {"OK", "Cancel", "Did you forget your password?", ""},
     kOpAccountSignIn},
    {kPasswordChange,
     "Password Change",
     "",
     0,
     0,
     kChangeRows,
     {"OK", "Cancel", "Did you forget your password?", ""},
     kOpChangePassword},
    {kPasswordRecovery,
     "Password Recovery",
     "Enter your email, and your password will be emailed to you.  You may receive the email "
     "immediately, but for some products Please allow up to 24 hours.",
     5000,
     0,
     kRecoveryRows,
     {"OK", "Cancel", "", "Repeat Question"},
     kOpRecoverPassword},
    {kCreateAccount,
     "Create Account",
     "Enter a registration name and an Email. Your Registration name should be your actual "
     "name, not a nick name or handle.  The EMail address must not already exist in the "
     "database.",
     5000,
     0,
     kCreateRows,
     {"OK", "Cancel", "", ""}},
    {kCreateAccountStep2,
     "Create Account",
     "Enter your account password and some contact information. You will also be asked to "
     "select a secret question and answer.  This is only used in the event  you have lost your "
     "account name and password and your email has changed as well.",
     5500,
     600,
     kCreate2Rows,
     {"Save", "Cancel", "", "Repeat Instructions"},
     kOpCreateAccountStep2},
    {kAccountInformation,
     "Change Account Information",
     "Note that when making changes to your account information, you may not change your "
     "Registration Name  or email--these must be changed by Harkwell.",
     6500,
     200,
     kInformationRows,
     {"Save Changes", "Cancel", "", "Repeat Instructions"},
     kOpAccountUpdate},
};

bool IsSystem(std::string_view text) {
    std::string upper(text);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes of non-ASCII text can have.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper == "SYSTEM";
}

} // namespace

const AccountFieldSpec& FieldSpec(AccountField field) {
    return kFieldSpecs[static_cast<int>(field)];
}

const AccountLayout* AccountLayoutOf(AccountDialogKind kind) {
    // Found by Kind, not by position, so the order of kLayouts is free.
    for (const AccountLayout& layout : kLayouts)
        if (layout.Kind == kind) return &layout;
    return nullptr;
}

bool InvalidEmail(std::string_view text) {
    if (text.empty() || IsSystem(text)) return false;
    const std::size_t at = text.find('@'); // 0-based: position 2 or later is index 1 or more
    const std::size_t dot = text.rfind('.');
    if (at == std::string_view::npos || at < 1) return true;
    if (dot == std::string_view::npos || dot < at + 2) return true;
    return dot + 1 >= text.size();
}

// Only fields on the screen are checked, so password recovery asks for no password. The order
// decides what is reported: a login with both boxes empty hears about the password first. That
// first error names no field, so the focus is left where it is.
std::optional<AccountFormError> CheckAccountForm(const AccountForm& form) {
    if (form.IsShown(F::Password1) && form[F::Password1].size() < kMinPassword)
        return AccountFormError{"Password required and must be at least six characters", {}};
    if (form.IsShown(F::Password2) && form[F::Password2] != form[F::Password1])
        return AccountFormError{"Passwords do not match ", F::Password1};
    // InvalidEmail lets the empty text pass, hence the separate test; "SYSTEM" is accepted here.
    if (form.IsShown(F::Email) && (form[F::Email].empty() || InvalidEmail(form[F::Email])))
        return AccountFormError{"Email missing or has a bad format", F::Email};
    if (form.IsShown(F::RegName) && form[F::RegName].empty())
        return AccountFormError{"Registration name must be filled in", F::RegName};
    return std::nullopt;
}

std::optional<AccountFormError> SubmitAccountForm(NetworkClient& client, Services& services,
                                                  AccountDialogKind kind, const AccountForm& form) {
    AccountDetails& details = client.account;
    // Recorded ahead of the checks, so the last typed password is kept even when the form is
    // refused.
    if (form.IsShown(F::Password1)) details.LastTypedPassword = form[F::Password1];
    if (auto error = CheckAccountForm(form)) return error;
    // From here on the details are overwritten; a form refused by CheckAccountForm has not come
    // this far.
    details.Email = TrimSpace(form[F::Email]);
    details.Password = TrimSpace(form[F::Password1]);
    details.Phone = TrimSpace(form[F::Phone]);
    // A form without the answer box leaves the stored question and answer alone. With the box
    // shown but no question chosen, SecretIndex is -1 and the question is stored empty.
    if (form.IsShown(F::Secret)) {
        const bool chosen =
            form.SecretIndex >= 0 && form.SecretIndex < static_cast<int>(kSecretQuestions.size());
        details.SecretQuestion = chosen ? kSecretQuestions[form.SecretIndex] : "";
        details.SecretAnswer = TrimSpace(form[F::Secret]);
    }
    details.RegistrationName = form[F::RegName];
    if (kind != kAccountInformation) {
        details.ReservedText1.clear();
        details.ReservedText2.clear();
        details.ReservedText3.clear();
    }
    switch (kind) {
    case kAccountLogin:
        client.AccountSignIn(details.Email, details.Password);
        services.Say("Please wait for login", 0);
        return std::nullopt;
    case kPasswordRecovery:
        client.RecoverPassword(details.Email);
        return std::nullopt;
    case kPasswordChange:
        // On this screen CheckAccountForm has already found Password2 equal to Password1.
        client.ChangePassword(details.Email, form[F::OldPassword], form[F::Password2]);
        return std::nullopt;
    case kCreateAccount:
        // Looks for a space only, and runs after the copy: a one-word name is refused with nothing
        // sent, though the details already hold the entries.
        if (details.RegistrationName.find(' ') == std::string::npos)
            return AccountFormError{"Appears to be an invalid registration name--names must "
                                    "consist of at least two words",
                                    F::RegName};
        client.CreateAccount();
        return std::nullopt;
    case kCreateAccountStep2:
        client.CreateAccountStep2();
        return std::nullopt;
    case kAccountInformation:
        client.UpdateAccount();
        return std::nullopt;
    }
    return std::nullopt;
}

std::string InitialFieldText(AccountDialogKind kind, AccountField field,
                             const AccountDetails& details, const std::string& current) {
    switch (field) {
    case F::RegName:
        return kind == kAccountLogin || kind == kPasswordChange ? current
                                                                : details.RegistrationName;
    case F::Email:
        // Recovery keeps what is in the box, so an address typed on the login screen is still
        // there when the same window is laid out anew for recovery.
        return kind == kPasswordRecovery ? current : details.Email;
    case F::Phone:
        return kind == kAccountInformation || kind == kCreateAccountStep2 ? details.Phone : current;
    case F::Secret:
        // The stored answer is not shown; it has to be typed again for each update.
        return kind == kAccountInformation ? std::string() : current;
    default:
        return current;
    }
}

// Password fields give their label in Own and only a length in Always: "abcdef" yields "6
// characters", an empty box nothing. Any other field puts label and text together in Own and
// leaves Always empty.
FocusWords FieldFocusWords(AccountField field, std::string_view label, std::string_view text) {
    const std::string count =
        text.empty() ? std::string() : std::to_string(text.size()) + " characters";
    switch (field) {
    case F::Password1:
        return {"Password:", count};
    case F::Password2:
        return {"Confirm Password:", count};
    case F::OldPassword:
        return {std::string(label), count};
    default:
        return {std::string(label) + " " + std::string(text), ""};
    }
}

std::string FieldLeaveWords(AccountField field, std::string_view text,
                            std::string_view passwordText) {
    switch (field) {
    case F::Email:
        // Leaving the box empty draws no warning; CheckAccountForm refuses the empty address
        // later.
        return InvalidEmail(text) ? "Invalid format of email address" : "";
    case F::Password1:
        return text.size() >= 2 && text.size() <= 5 ? "Password must be more than six characters"
                                                    : "";
    case F::Password2:
        // Silent while the first password is still empty, since there is nothing to compare with
        // yet.
        return !passwordText.empty() && passwordText != text ? "Passwords do not match" : "";
    default:
        return {};
    }
}

} // namespace vellumar
