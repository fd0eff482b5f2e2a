// The account screens in the real dialog window, offscreen, driven by key presses: the
// login's checks keep it open, the forgotten-password button turns it into the recovery
// screen with the typed address kept, and a password is never spoken.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "capturing_link.h"
#include "net/account_window.h"
#include "net/server_operations.h"
#include "support/recording_services.h"

namespace vellumar {
namespace {

class AccountWindowTest : public ::testing::Test {
  protected:
    AccountWindowTest() {
        client.session.Online = true;
        // The window's own speech goes to the same recorder as the client's, so WasSaid and
        // SpokenTexts cover both.
        hooks.say = [this](std::string_view text, int16_t flags) { services.Say(text, flags); };
        hooks.speaksOwnControls = [] { return true; };
    }
    // Runs `steps` once the window waits for the player, then shows it until it closes.
    void Run(AccountWindow& window, const std::function<void()>& steps) {
        // The timer has to be set before ShowModal, which does not return until the window closes.
        // With a delay of zero it fires as soon as the window's event loop runs. Tying it to the
        // window drops the call if the window is gone first.
        QTimer::singleShot(0, &window, [&] {
            steps();
            // The steps may have closed the window already, as a valid login does. If they did
            // not, it must be closed here, or ShowModal would never return and the test would
            // hang.
            if (window.isVisible()) window.CloseDialog();
        });
        window.ShowModal();
    }
    void Type(QLineEdit* box, const char* text) {
        // keyClicks sends the keys straight to the box whether or not it has the focus, so the
        // focus is moved first, as it would be for a player.
        box->setFocus();
        QTest::keyClicks(box, text);
    }
    test::RecordingServices services;
    test::CapturingLink link;
    NetworkClient client{services, link, NetworkSettings{}};
    dialogs::DialogHooks hooks;
};

TEST_F(AccountWindowTest, AShortPasswordKeepsTheLoginOpenAndSendsNothing) {
    AccountWindow window(kAccountLogin, client, services, hooks);
    // Visibility has to be read inside the steps: Run closes the window afterwards, so a look
    // after it would find the window closed in every case.
    bool stillOpen = false;
    Run(window, [&] {
        Type(window.Box(AccountField::Email), "ann@example.org");
        // Five characters, one fewer than the check asks for.
        Type(window.Box(AccountField::Password1), "five5");
        window.CMDButton[0]->click();
        stillOpen = window.isVisible();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(services.WasSaid("Password required and must be at least six characters"));
    EXPECT_TRUE(link.payloads.empty());
    // This looks for the password as a whole; the echo of single letters is tested at the end of
    // the file.
    for (const std::string& said : services.SpokenTexts())
        EXPECT_EQ(said.find("five5"), std::string::npos) << said;
}

TEST_F(AccountWindowTest, AValidLoginIsSentAndTheWindowCloses) {
    AccountWindow window(kAccountLogin, client, services, hooks);
    bool closed = false;
    Run(window, [&] {
        Type(window.Box(AccountField::Email), "ann@example.org");
        Type(window.Box(AccountField::Password1), "sesame12");
        window.CMDButton[0]->click();
        // Read before Run gets to close the window itself, so it shows that the button did the
        // closing.
        closed = !window.isVisible();
    });
    EXPECT_TRUE(closed);
    // ASSERT stops the test here if nothing was sent, as the next line indexes the first payload.
    ASSERT_EQ(link.payloads.size(), 1u);
    EXPECT_EQ(static_cast<uint8_t>(link.payloads[0][0]), kOpAccountSignIn);
}

TEST_F(AccountWindowTest, ForgottenPasswordKeepsTheTypedAddress) {
    AccountWindow window(kAccountLogin, client, services, hooks);
    Run(window, [&] {
        Type(window.Box(AccountField::Email), "ann@example.org");
        // On the login screen this button changes the kind of the open window rather than opening
        // a second one, which is how the typed address can survive.
        window.CMDButton[2]->click();
    });
    EXPECT_EQ(window.AccountKind(), kPasswordRecovery);
    EXPECT_EQ(window.windowTitle(), "Password Recovery");
    EXPECT_EQ(window.Box(AccountField::Email)->text(), "ann@example.org");
    // isHidden tells whether the box itself was hidden, which still holds after the window has
    // closed. isVisible would be false for every box by now.
    EXPECT_TRUE(window.Box(AccountField::Password1)->isHidden());
    EXPECT_EQ(window.CMDButton[3]->text(), "Repeat Question");
}

TEST_F(AccountWindowTest, StepTwoLocksTheNameAndOffersTheQuestions) {
    // The account is filled in before the window is made, because its constructor copies the name
    // into the box. The window is not shown in this test.
    client.account.RegistrationName = "Ann Lee";
    client.account.Email = "ann@example.org";
    AccountWindow window(kCreateAccountStep2, client, services, hooks);
    EXPECT_TRUE(window.Box(AccountField::RegName)->isReadOnly());
    EXPECT_EQ(window.Box(AccountField::RegName)->text(), "Ann Lee");
    EXPECT_EQ(window.Box(AccountField::Password1)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(window.Questions()->count(), 8);
    EXPECT_TRUE(window.Box(AccountField::OldPassword)->isHidden());
}

// The boxes the Tab key goes through from the first one, in order, as it would in the shown
// window: hidden widgets and those that take no Tab are passed over.
std::vector<QWidget*> TabStops(QWidget* first, std::size_t count) {
    std::vector<QWidget*> stops{first};
    // The focus chain is a ring, so the walk also stops on coming back to the first widget;
    // otherwise a window with too few stops would loop forever. The result is then shorter than
    // asked for and fails the comparison.
    for (QWidget* w = first->nextInFocusChain(); stops.size() < count && w != first;
         w = w->nextInFocusChain())
        if (!w->isHidden() && (w->focusPolicy() & Qt::TabFocus)) stops.push_back(w);
    return stops;
}

TEST_F(AccountWindowTest, TabGoesThroughTheFieldsInTheirScreenOrderThenTheButtons) {
    using F = AccountField;
    struct Case {
        AccountDialogKind kind;
        std::vector<F> fields; // kAccountFieldCount stands for the question list
    };
    const F questions = static_cast<F>(kAccountFieldCount);
    const Case cases[] = {
        {kCreateAccountStep2,
         {F::RegName, F::Email, F::Phone, F::Password1, F::Password2, questions, F::Secret}},
        {kPasswordChange, {F::Email, F::OldPassword, F::Password1, F::Password2}},
        {kAccountInformation, {F::RegName, F::Email, F::Phone, questions, F::Secret}},
        {kCreateAccount, {F::RegName, F::Email}},
    };
    for (const Case& c : cases) {
        AccountWindow window(c.kind, client, services, hooks);
        std::vector<QWidget*> expected;
        // The question list is no AccountField and has its own accessor. The cast gives both
        // branches of the conditional a common pointer type.
        for (F f : c.fields)
            expected.push_back(f == questions ? static_cast<QWidget*>(window.Questions())
                                              : window.Box(f));
        // The first button is the one checked, since the walk ends after as many stops as are
        // expected. For kCreateAccount that is three: name, e-mail, button.
        expected.push_back(window.CMDButton[0]);
        EXPECT_EQ(TabStops(expected.front(), expected.size()), expected) << c.kind;
    }
}

TEST_F(AccountWindowTest, TypingIsEchoedExceptInPasswordBoxes) {
    AccountWindow window(kCreateAccount, client, services, hooks);
    Run(window, [&] {
        Type(window.Box(AccountField::RegName), "Jo");
        Type(window.Box(AccountField::Email), "q");
    });
    for (const char* letter : {"J", "o", "q"})
        EXPECT_TRUE(services.WasSaid(letter)) << letter;

    // The recorder is not cleared between the two windows, so the letters typed here must differ
    // from those typed above.
    AccountWindow login(kAccountLogin, client, services, hooks);
    Run(login, [&] { Type(login.Box(AccountField::Password1), "xyz"); });
    for (const char* letter : {"x", "y", "z"})
        EXPECT_FALSE(services.WasSaid(letter)) << letter;
}

} // namespace
} // namespace vellumar
