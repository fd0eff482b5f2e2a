/*
 * Builds the account screens out of one fixed set of controls and speaks as the focus moves
 * through them. The constructor makes a label and a box for each field once; Layout then hides
 * them all and places those the chosen layout lists, so an open window can turn into another
 * screen. The first button gathers the boxes into an AccountForm and passes it to
 * SubmitAccountForm, closing the window only when no error comes back. Focus and key events of the
 * boxes arrive in eventFilter, which takes its words from the form functions.
 */
#include "net/account_window.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <vector>

#include "world/services.h"

namespace vellumar {

namespace {

// SetControl's status bits and the rows' geometry, in twips.
constexpr int kLocked = 4;
// These values are bits that PlaceRow combines. kLocked has the same value as kFieldLocked, which
// lets a row's Flags be masked with it directly.
constexpr int kTabStop = 8;
constexpr int kMasked = 16;
constexpr int16_t kLeftMargin = 400;
constexpr int16_t kRowGap = 10;
constexpr int16_t kRowHeight = 450;
constexpr int16_t kBoxGap = 100;
constexpr int16_t kOldPasswordGap = 300;
constexpr int16_t kQuestionListHeight = 1000;
constexpr char kAnswerLabel[] = "Answer:";
constexpr int16_t kAnswerLabelWidth = 1000;
constexpr int16_t kAnswerBoxWidth = 1500;

QString Widget(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Plain(const QString& text) {
    return text.toUtf8().toStdString();
}

} // namespace

// The kind is cast to the base dialog's own kind, so its value must be meaningful there too. The
// controls are children of the window, and Qt deletes them with it.
AccountWindow::AccountWindow(AccountDialogKind kind, NetworkClient& client, Services& services,
                             const dialogs::DialogHooks& hooks, QWidget* parent)
    : DialogWindow(static_cast<dialogs::DialogKind>(kind), dialogs::DialogPriority::High, hooks,
                   nullptr, parent),
      kind_(kind), client_(client), services_(services) {
    for (int f = 0; f < kAccountFieldCount; ++f) {
        labels_[f] = new QLabel(this);
        boxes_[f] = new QLineEdit(this);
        boxes_[f]->installEventFilter(this);
    }
    questionLabel_ = new QLabel(this);
    questionLabel_->setWordWrap(true);
    questions_ = new QListWidget(this);
    for (const char* question : kSecretQuestions)
        questions_->addItem(Widget(question));
    questions_->installEventFilter(this);
    // Each question is heard as the arrow keys (or a click) reach it.
    connect(questions_, &QListWidget::currentRowChanged, this, [this](int row) {
        // The focus test keeps the list silent when code changes the row, as PlaceRow does while
        // laying out.
        if (row >= 0 && questions_->hasFocus()) XSpeak(Plain(questions_->item(row)->text()));
    });
    connect(CMDButton[0], &QPushButton::clicked, this, [this] { FirstButton(); });
    connect(CMDButton[2], &QPushButton::clicked, this, [this] { ThirdButton(); });
    Layout(kind);
}

// May be called again on an open window, as ThirdButton does. A kind without a layout changes
// nothing, not even kind_.
void AccountWindow::Layout(AccountDialogKind kind) {
    const AccountLayout* layout = AccountLayoutOf(kind);
    if (layout == nullptr) return;
    kind_ = kind;
    MakeInvisible();
    for (int f = 0; f < kAccountFieldCount; ++f) {
        // Hiding does more than clear the screen: ReadForm takes a hidden box as a field that is
        // not shown.
        labels_[f]->hide();
        boxes_[f]->hide();
        // A lock left from an earlier layout would otherwise carry over to this one.
        boxes_[f]->setReadOnly(false);
    }
    questionLabel_->hide();
    questions_->hide();
    if (*layout->Description != '\0')
        SetupDescription(layout->Description, layout->DescriptionWidth);
    std::vector<QWidget*> tabOrder;
    for (std::size_t i = 0; i < layout->Rows.size(); ++i) {
        const AccountFieldRow& row = layout->Rows[i];
        const int field = static_cast<int>(row.Field);
        // The box's present text goes in as `current`, so a field that the new screen does not
        // fill keeps what was typed.
        boxes_[field]->setText(Widget(
            InitialFieldText(kind, row.Field, client_.account, Plain(boxes_[field]->text()))));
        PlaceRow(row, i == 0, layout->SpaceAfterDescription);
        // The question list sits above its answer box and so comes before it in the Tab order.
        if (row.Field == AccountField::Secret) tabOrder.push_back(questions_);
        tabOrder.push_back(boxes_[field]);
    }
    std::array<std::string_view, 4> captions{};
    for (int k = 0; k < 4; ++k)
        captions[static_cast<std::size_t>(k)] = layout->Buttons[static_cast<std::size_t>(k)];
    // The first button closes the dialog itself once its checks pass.
    SetupButtons(captions, {0, 1, 0, 0}, 2);
    // Tab goes through the fields as they stand on the screen, then to the buttons: the
    // boxes were made once, in another order, for every layout.
    tabOrder.insert(tabOrder.end(), CMDButton.begin(), CMDButton.end());
    // Each call links one pair, so walking the list from its start chains all of it.
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    Setform(layout->Title, 0, 0, 0, 0);
    // Relies on the layout having at least one row.
    SetFocusTarget(boxes_[static_cast<int>(layout->Rows.front().Field)]);
}

// Places one field's label and box, or for Secret four controls, and notes the label for
// eventFilter to speak.
void AccountWindow::PlaceRow(const AccountFieldRow& row, bool first, int16_t space) {
    const int field = static_cast<int>(row.Field);
    const AccountFieldSpec& spec = FieldSpec(row.Field);
    // Distances are passed as negative numbers. The first row also takes the space after the
    // description: with 600 it becomes -(10) - 600 = -610, while an OldPassword row further down
    // gets -300.
    const int16_t gap =
        static_cast<int16_t>(-(row.Field == AccountField::OldPassword ? kOldPasswordGap : kRowGap) -
                             (first ? space : 0));
    // A masked password box gets 8 | 16 = 24, a locked e-mail box 8 | 4 = 12.
    const int flags = kTabStop | (spec.Masked ? kMasked : 0) | (row.Flags & kLocked);
    // Here the spec's two widths serve the question caption and the list; the answer's label and
    // box have constants of their own.
    if (row.Field == AccountField::Secret) {
        SetControl(questionLabel_, gap, kLeftMargin, kRowHeight, spec.LabelWidth, spec.Label, 0);
        SetControl(questions_, -kRowGap, kLeftMargin, kQuestionListHeight, spec.BoxWidth, "",
                   kTabStop);
        questions_->clearSelection();
        // Back to no choice, which ReadForm passes on as -1.
        questions_->setCurrentRow(-1);
        SetControl(labels_[field], -kRowGap, kLeftMargin, kRowHeight, kAnswerLabelWidth,
                   kAnswerLabel, 0);
        SetControl(boxes_[field], 0, -kBoxGap, kRowHeight, kAnswerBoxWidth, "", flags);
        spokenLabels_[field] = Widget(kAnswerLabel);
        return;
    }
    const char* label = row.Label != nullptr ? row.Label : spec.Label;
    SetControl(labels_[field], gap, kLeftMargin, kRowHeight, spec.LabelWidth, label, 0);
    SetControl(boxes_[field], 0, -kBoxGap, kRowHeight, spec.BoxWidth, "", flags);
    // eventFilter also goes by the echo mode when it decides whether typing may be echoed.
    boxes_[field]->setEchoMode(spec.Masked ? QLineEdit::Password : QLineEdit::Normal);
    spokenLabels_[field] = Widget(label);
}

AccountForm AccountWindow::ReadForm() const {
    AccountForm form;
    for (int f = 0; f < kAccountFieldCount; ++f) {
        form.Text[static_cast<std::size_t>(f)] = Plain(boxes_[f]->text());
        // isHidden rather than isVisible: a box in a window that is not on the screen yet is not
        // visible, but it still belongs to the form.
        form.Shown[static_cast<std::size_t>(f)] = !boxes_[f]->isHidden();
    }
    form.SecretIndex = questions_->isHidden() ? -1 : questions_->currentRow();
    return form;
}

void AccountWindow::FirstButton() {
    // Marked before the request goes: its reply may come while the window closes.
    const AccountLayout* layout = AccountLayoutOf(kind_);
    const uint8_t reply = layout != nullptr ? layout->SpokenReply : 0;
    client_.ReceivedOperationFlags[reply] = false;
    const auto error = SubmitAccountForm(client_, services_, kind_, ReadForm());
    if (!error) {
        // Set only once the form was accepted, so after a cancel AwaitedReply still gives 0. It is
        // what tells the two apart, as both close through reject.
        awaitedReply_ = reply;
        reject(); // the request is out: the window closes
        return;
    }
    DisplayError(error->Text);
    // An error without a field leaves the focus where it was.
    if (error->Focus) Box(*error->Focus)->setFocus(Qt::OtherFocusReason);
}

void AccountWindow::ThirdButton() {
    // Relays the same window instead of opening a second one; kind_ changes with it, so the first
    // button then asks for password recovery.
    if (kind_ == kAccountLogin || kind_ == kPasswordChange) Layout(kPasswordRecovery);
}

int AccountWindow::FieldOf(QObject* watched) const {
    for (int f = 0; f < kAccountFieldCount; ++f)
        if (watched == boxes_[f]) return f;
    return -1;
}

// Returns false after speaking, so the control still handles the event itself; only Enter and
// Escape are consumed. Objects that are neither the question list nor a box go to the base class.
bool AccountWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == questions_ && event->type() == QEvent::FocusIn) {
        // The first arrival on the list chooses its first question, so there is a current item to
        // read out.
        if (questions_->currentRow() < 0) {
            const QSignalBlocker once(questions_); // spoken just below, not twice
            questions_->setCurrentRow(0);
        }
        XSpeak(Plain(questions_->currentItem()->text()));
        return false;
    }
    const int field = FieldOf(watched);
    if (field < 0) return DialogWindow::eventFilter(watched, event);
    QLineEdit* box = boxes_[field];
    const auto which = static_cast<AccountField>(field);
    if (event->type() == QEvent::FocusIn) {
        box->selectAll();
        // The window's activation gives the box the focus it already had: said once.
        if (box == spokenBox_) return false;
        spokenBox_ = box;
        const FocusWords words =
            FieldFocusWords(which, Plain(spokenLabels_[field]), Plain(box->text()));
        XSpeak(words.Own);
        if (!words.Always.empty()) Speak(words.Always);
        return false;
    }
    // When the whole window loses activation spokenBox_ is kept, so coming back to the same box
    // says nothing again. Any other way out clears it, and the next focus speaks.
    if (event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
        spokenBox_ = nullptr;
        const std::string text = Plain(box->text());
        // Also stored on leaving the box, so it is known without the first button being pressed.
        if (which == AccountField::Password1) client_.account.LastTypedPassword = text;
        const std::string words =
            FieldLeaveWords(which, text, Plain(Box(AccountField::Password1)->text()));
        if (!words.empty()) Speak(words);
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        auto& key = static_cast<QKeyEvent&>(*event);
        if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
            // Enter steps to the next control like Tab; consuming it keeps it from the dialog,
            // where it could press a button.
            focusNextChild();
            return true;
        }
        if (key.key() == Qt::Key_Escape) {
            // Goes through the Cancel button, so Escape and a click take the same path.
            CMDButton[1]->click();
            return true;
        }
        // A password is never echoed, nor its length told key by key.
        if (box->echoMode() == QLineEdit::Normal) EchoTyping(key, *box);
    }
    return false;
}

void ShowAccountWindow(AccountDialogKind kind, NetworkClient& client, Services& services,
                       const dialogs::DialogHooks& hooks, QWidget* parent) {
    // Lives on the stack: the window and its controls are destroyed on return, and client,
    // services and hooks need only last for the call.
    AccountWindow window(kind, client, services, hooks, parent);
    window.ShowModal();
}

} // namespace vellumar
