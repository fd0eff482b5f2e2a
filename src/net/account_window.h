// The account screens in the spoken dialog window: the fields of a layout placed with the
// window's own layout helpers, the first button's checks and request, the forgotten
// password button, and what each field says as the focus comes and goes.
#pragma once

#include <array>

#include "dialogs/dialog_window.h"
#include "net/account_forms.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace vellumar {

class AccountWindow : public dialogs::DialogWindow {
  public:
    // `hooks` must outlive the window.
    AccountWindow(AccountDialogKind kind, NetworkClient& client, Services& services,
                  const dialogs::DialogHooks& hooks, QWidget* parent = nullptr);

    AccountDialogKind AccountKind() const { return kind_; }
    // Hides every control and lays the window out as `kind` (the e-mail box keeps its text
    // where the layout says so).
    void Layout(AccountDialogKind kind);
    QLineEdit* Box(AccountField field) const { return boxes_[static_cast<int>(field)]; }
    QListWidget* Questions() const { return questions_; }
    // Closes the window as its Cancel button does (a reply that ends the screen).
    void CloseDialog() { reject(); }
    // The server operation whose reply is to be heard once the window has closed: that of
    // the request its first button sent, 0 when none went out.
    uint8_t AwaitedReply() const { return awaitedReply_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void PlaceRow(const AccountFieldRow& row, bool first, int16_t space);
    void FirstButton();
    void ThirdButton();
    AccountForm ReadForm() const;
    int FieldOf(QObject* watched) const;

    AccountDialogKind kind_;
    NetworkClient& client_;
    Services& services_;
    std::array<QLabel*, kAccountFieldCount> labels_{};
    std::array<QLineEdit*, kAccountFieldCount> boxes_{};
    std::array<QString, kAccountFieldCount> spokenLabels_{};
    QLineEdit* spokenBox_ = nullptr; // the box whose words were said as it took the focus
    QLabel* questionLabel_ = nullptr;
    QListWidget* questions_ = nullptr;
    uint8_t awaitedReply_ = 0;
};

// Opens an account screen modally; returns when it closes.
void ShowAccountWindow(AccountDialogKind kind, NetworkClient& client, Services& services,
                       const dialogs::DialogHooks& hooks, QWidget* parent = nullptr);

} // namespace vellumar
