// The account screens' checks and requests: the e-mail rule, the first button's checks in
// order, what each screen sends, and what the fields say (never a password's text).
#include <gtest/gtest.h>

#include "capturing_link.h"
#include "net/account_forms.h"
#include "net/server_operations.h"
#include "support/recording_services.h"

namespace vellumar {
namespace {

using F = AccountField;

struct EmailCase {
    const char* Text;
    bool Invalid;
};
// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, so it
// must stay in the namespace of EmailCase. Without it a failure would show the raw bytes of the
// struct.
void PrintTo(const EmailCase& c, std::ostream* out) {
    *out << '"' << c.Text << '"' << (c.Invalid ? " invalid" : " valid");
}
class InvalidEmailTest : public ::testing::TestWithParam<EmailCase> {};

// A text with neither an at sign nor a dot passes, as "" and "system" do. Otherwise something must
// stand before the at sign, between it and the last dot, and after that dot: "a@.c" fails for the
// gap, and "a.b@c" because its last dot comes before the at sign.
TEST_P(InvalidEmailTest, FollowsTheAtAndTheLastDot) {
    EXPECT_EQ(InvalidEmail(GetParam().Text), GetParam().Invalid);
}

INSTANTIATE_TEST_SUITE_P(Addresses, InvalidEmailTest,
                         ::testing::Values(EmailCase{"a@b.c", false}, EmailCase{"@b.c", true},
                                           EmailCase{"a@.c", true}, EmailCase{"a@b.", true},
                                           EmailCase{"ab.c", true}, EmailCase{"a.b@c", true},
                                           EmailCase{"", false}, EmailCase{"system", false},
                                           EmailCase{"first.last@mail.example.org", false}),
                         [](const ::testing::TestParamInfo<EmailCase>& info) {
                             std::string name = std::to_string(info.index) + "_";
                             for (const char* c = info.param.Text; *c != '\0'; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

class AccountFormsTest : public ::testing::Test {
  protected:
    // The client is marked online directly, without a login, so a submitted form goes straight to
    // the link.
    AccountFormsTest() { client.session.Online = true; }
    // A form with the fields of the kind's layout shown.
    AccountForm FormOf(AccountDialogKind kind) {
        AccountForm form;
        // The kind must have a layout, as the result is used without a test for null.
        for (const AccountFieldRow& row : AccountLayoutOf(kind)->Rows)
            form.Shown[static_cast<int>(row.Field)] = true;
        return form;
    }
    test::RecordingServices services;
    test::CapturingLink link;
    // The client is built from services and link, so both have to be declared before it.
    NetworkClient client{services, link, NetworkSettings{}};
};

// The form starts with several faults at once, and each correction brings up the next complaint:
// password length, then the repeat, then the e-mail, then the name. The bad address is there from
// the start but is reported third.
TEST_F(AccountFormsTest, ChecksComeInOrderAndSendNothing) {
    AccountForm form = FormOf(kCreateAccountStep2);
    form[F::Email] = "bad";
    form[F::Password1] = "five5";
    EXPECT_EQ(SubmitAccountForm(client, services, kCreateAccountStep2, form)->Text,
              "Password required and must be at least six characters");
    // The typed password is remembered even though the check has just refused the form.
    EXPECT_EQ(client.account.LastTypedPassword, "five5");
    form[F::Password1] = "secret1";
    form[F::Password2] = "secret2";
    const auto mismatch = CheckAccountForm(form);
    // The space at the end belongs to this text; the words for leaving the field, tested further
    // down, have none.
    EXPECT_EQ(mismatch->Text, "Passwords do not match ");
    EXPECT_EQ(mismatch->Focus, F::Password1);
    form[F::Password2] = "secret1";
    EXPECT_EQ(CheckAccountForm(form)->Text, "Email missing or has a bad format");
    form[F::Email] = "ann@example.org";
    EXPECT_EQ(CheckAccountForm(form)->Text, "Registration name must be filled in");
    EXPECT_TRUE(link.payloads.empty());
}

TEST_F(AccountFormsTest, CreateAccountWantsTwoWords) {
    AccountForm form = FormOf(kCreateAccount);
    form[F::Email] = "ann@example.org";
    form[F::RegName] = "Ann";
    EXPECT_EQ(SubmitAccountForm(client, services, kCreateAccount, form)->Focus, F::RegName);
    // The space after the name is enough to pass the check, and the name is stored with it.
    form[F::RegName] = "Ann ";
    // An empty result means that there was no complaint and the request went out.
    EXPECT_FALSE(SubmitAccountForm(client, services, kCreateAccount, form));
    ASSERT_EQ(link.payloads.size(), 1u);
    // The first byte of a payload is its operation. It is cast because char may be signed, and a
    // code above 127 would then compare as negative.
    EXPECT_EQ(static_cast<uint8_t>(link.payloads[0][0]), kOpCreateAccount);
    EXPECT_EQ(client.account.RegistrationName, "Ann ");
}

TEST_F(AccountFormsTest, LoginSendsTheTrimmedAddressAndSaysToWait) {
    AccountForm form = FormOf(kAccountLogin);
    form[F::Email] = " ann@example.org ";
    form[F::Password1] = "sesame12";
    EXPECT_FALSE(SubmitAccountForm(client, services, kAccountLogin, form));
    ASSERT_EQ(link.payloads.size(), 1u);
    // The payload is compared whole, so the operation byte, the order of the texts and the
    // trimming of the address all count.
    EXPECT_EQ(link.payloads[0], std::string(1, static_cast<char>(kOpAccountSignIn)) +
                                    EncodeTexts({"ann@example.org", "sesame12"}));
    EXPECT_TRUE(services.WasSaid("Please wait for login"));
}

TEST_F(AccountFormsTest, PasswordChangeSendsOldAndNew) {
    AccountForm form = FormOf(kPasswordChange);
    form[F::Email] = "ann@example.org";
    form[F::OldPassword] = "oldpass";
    form[F::Password1] = form[F::Password2] = "newpass1";
    EXPECT_FALSE(SubmitAccountForm(client, services, kPasswordChange, form));
    ASSERT_EQ(link.payloads.size(), 1u);
    // The repeated password serves the check alone: the new one is sent once, after the old one.
    EXPECT_EQ(link.payloads[0], std::string(1, static_cast<char>(kOpChangePassword)) +
                                    EncodeTexts({"ann@example.org", "oldpass", "newpass1"}));
}

// The form is given no value for ReservedText1, so submitting it must leave the earlier text as it
// was. The secret question is stored as its text, looked up by the zero-based index, and the
// answer is stored trimmed.
TEST_F(AccountFormsTest, AccountInformationKeepsTheReservedTexts) {
    client.account.ReservedText1 = "kept";
    AccountForm form = FormOf(kAccountInformation);
    form[F::Email] = "ann@example.org";
    form[F::RegName] = "Ann Lee";
    form.SecretIndex = 3;
    form[F::Secret] = " Elm ";
    EXPECT_FALSE(SubmitAccountForm(client, services, kAccountInformation, form));
    EXPECT_EQ(client.account.ReservedText1, "kept");
    EXPECT_EQ(client.account.SecretQuestion, kSecretQuestions[3]);
    EXPECT_EQ(client.account.SecretAnswer, "Elm");
}

TEST(AccountFieldWords, PasswordsAreCountedNeverSpoken) {
    // "hunter22" has eight characters, and that count is what is said in place of the text. An
    // empty password gives no count at all, while an ordinary field such as the phone number is
    // read out with its content.
    const FocusWords words = FieldFocusWords(F::Password1, "New Password", "hunter22");
    EXPECT_EQ(words.Own, "Password:");
    EXPECT_EQ(words.Always, "8 characters");
    EXPECT_EQ(FieldFocusWords(F::OldPassword, "Old Password", "").Always, "");
    EXPECT_EQ(FieldFocusWords(F::Phone, "Phone Number", "555").Own, "Phone Number 555");
    // Leaving after a single character says nothing, while three characters bring the length
    // complaint.
    EXPECT_EQ(FieldLeaveWords(F::Password1, "a", ""), "");
    EXPECT_EQ(FieldLeaveWords(F::Password1, "abc", ""),
              "Password must be more than six characters");
    // The third argument is the other password. "abc" is too short as well, but in the repeat box
    // the mismatch is what is reported.
    EXPECT_EQ(FieldLeaveWords(F::Password2, "abc", "abd"), "Passwords do not match");
    EXPECT_EQ(FieldLeaveWords(F::Email, "a@b", ""), "Invalid format of email address");
}

} // namespace
} // namespace vellumar
