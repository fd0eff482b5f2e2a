/*
 * Puts the map builder's dialogs on the desktop. WireMapBuilderDesk fills the builder's hooks with
 * functions that open the file chooser, show the configuration form and redraw or hide the map.
 * For the configuration, ShowMapConfigDialog builds a window from the form's list of controls,
 * shows it and hands back the result without interpreting the answers. The chooser and the form
 * share one dialog state, so an open dialog there keeps the form from starting.
 */
#include "mapbuilder/qt/builder_desk.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "app/program.h"
#include "dialogs/dialog_modality.h"
#include "dialogs/file_chooser_desk.h"
#include "dialogs/gen_dialog.h"
#include "input/visual_map.h"
#include "mapbuilder/builder_menus.h"
#include "mapbuilder/map_config.h"
#include "world/game.h"

namespace vellumar::mapbuilder {

namespace {

// Twips of the form's layout.
constexpr int16_t kMargin = 400;
constexpr int16_t kLineHeight = 295;
constexpr int16_t kBoxHeight = 1200;
constexpr int16_t kWideControl = 5000;
constexpr int16_t kGap = -100;    // placed this far below the control before
constexpr int16_t kBeside = -300; // placed this far to the right of the control before

// The form's window: the password box keeps its text to itself. It says how many
// characters it holds when it takes the focus, and echoes no typing.
class MapConfigWindow : public dialogs::GenDialog {
  public:
    MapConfigWindow(dialogs::GenDialogState& state, dialogs::GenDialogLayout& layout,
                    const dialogs::DialogHooks& hooks, QWidget* parent)
        : GenDialog(state, layout, hooks, parent), hooks_(hooks) {}
    // Null until BuildMapConfigForm has made the box; until then all events go to the base class.
    QLineEdit* password = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (password == nullptr || watched != password)
            return GenDialog::eventFilter(watched, event);
        if (event->type() == QEvent::FocusIn) SpeakPasswordBox();
        // The box is left for another control, not just with the window.
        if (event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
            passwordSpoken_ = false;
        // Returning false lets the box handle the event as usual. Skipping the base filter keeps
        // typed keys and the box's text from whatever the base does with them; other events still
        // reach it.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::FocusIn) return false;
        return GenDialog::eventFilter(watched, event);
    }

  private:
    // The box, as the first control, takes the focus as the form shows and again as the
    // window system activates the form: it is said once, until the focus really leaves it.
    void SpeakPasswordBox() {
        // Both hooks are tested for being set before they are called. Without speech the flag
        // stays false and the text is not selected.
        const bool voiced = hooks_.speaksOwnControls && hooks_.speaksOwnControls() && hooks_.say;
        if (!voiced || passwordSpoken_) return;
        passwordSpoken_ = true;
        password->selectAll();
        // The index is fixed at 0, so the password box has to stay the first text box of the form.
        hooks_.say(Tag(dialogs::kTextBoxControl, 0), 0);
        // Gives just the length: a password of eight letters is read as "8 characters".
        hooks_.say(std::to_string(password->text().size()) + " characters", 0);
    }

    // Held by reference, so the hooks must outlive the window.
    const dialogs::DialogHooks& hooks_;
    bool passwordSpoken_ = false;
};

// Controls are made in the order of form.controls, which is also the tab order. The password
// pointer is set here, before the form is shown, so that the first focus already passes through
// the window's own filter.
void BuildMapConfigForm(MapConfigWindow& dialog, const MapConfigForm& form) {
    using dialogs::kTextBoxControl;
    dialog.Form_Init(kMapConfigCode, form.title);
    int16_t list = 0;
    bool first = true;
    for (const MapConfigControl& c : form.controls) {
        // The first control stands at a fixed distance from the top; a negative value places each
        // later one relative to the control before it.
        const int16_t top = first ? kMargin : kGap;
        first = false;
        switch (c.kind) {
        case MapConfigControl::Label:
            dialog.MakeLabel(top, kMargin, kLineHeight, kWideControl, c.caption);
            break;
        case MapConfigControl::PasswordBox: {
            const int16_t index =
                dialog.MakeTextBox(top, kMargin, kLineHeight, kWideControl, c.text);
            dialog.password = static_cast<QLineEdit*>(dialog.Control(kTextBoxControl, index));
            dialog.password->setEchoMode(QLineEdit::Password);
            break;
        }
        case MapConfigControl::TextBox:
            dialog.MakeTextBox(top, kMargin, kLineHeight, kWideControl, c.text);
            break;
        case MapConfigControl::MultiLineBox:
            dialog.MakeBox(top, kMargin, kBoxHeight, kWideControl, c.text);
            break;
        case MapConfigControl::CheckBox:
            // A top of 0 with kBeside keeps the box on the previous control's row; half the width
            // leaves room for the pair.
            if (c.besidePrevious)
                dialog.MakeCheck(0, kBeside, kLineHeight, kWideControl / 2, c.value, c.caption);
            else
                dialog.MakeCheck(top, kMargin, kLineHeight, kWideControl / 2, c.value, c.caption);
            break;
        case MapConfigControl::FactionList:
            list = dialog.MakeList(top, kMargin, kBoxHeight, kWideControl / 2, c.caption);
            // Each line carries its number counted from 1, so choices[0] carries 1. The selection
            // below passes c.selected on unchanged, and a negative value selects nothing.
            for (size_t i = 0; i < c.choices.size(); ++i)
                dialog.AddListLine(list, c.choices[i], static_cast<int32_t>(i + 1));
            if (c.selected >= 0) dialog.SelectListLine(list, c.selected);
            break;
        }
    }
    // OK is made before Cancel; StoreMapConfig takes pressed button 1 as OK, so keep this order.
    dialog.MakeCommand(kGap, kMargin, kLineHeight + 100, 1000, "OK", 0);
    dialog.MakeCommand(0, kBeside, 0, 0, "Cancel", 0);
    dialog.SetCommandButtons(-1, 1);
}

// What the builder's dialogs keep between showings.
struct DeskParts {
    dialogs::GenDialogState state;
    dialogs::GenDialogLayout layout;
};

} // namespace

std::optional<dialogs::GenDialogResult> ShowMapConfigDialog(const MapConfigForm& form,
                                                            dialogs::GenDialogState& state,
                                                            dialogs::GenDialogLayout& layout,
                                                            const dialogs::DialogHooks& hooks,
                                                            QWidget* parent) {
    // Tested before the state is touched, so the result of a dialog still open is not wiped. The
    // caller gets nullopt, which MapBuildConfigDialog reports as -1, the same as Cancel.
    if (state.GenDialogOpen != 0 || dialogs::OpenDialog() != nullptr) {
        QApplication::beep();
        return std::nullopt;
    }
    // Emptied so that answers from an earlier showing cannot be returned as this one's.
    state.Result = {};
    state.PlayerCount = form.playerCount;
    state.FactionsExist = form.factions;
    MapConfigWindow dialog(state, layout, hooks, parent);
    BuildMapConfigForm(dialog, form);
    dialog.ShowForm(500, 500);
    return state.Result;
}

void WireMapBuilderDesk(Program& program, Game& game, menus::MenuSystem& menus, Services& services,
                        MainWindow& window, const dialogs::DialogHooks& dialogHooks) {
    WireMapBuilder(program, game, menus);
    // Both dialog hooks hold a share of the parts, which therefore live on after this function
    // returns, as long as either hook does.
    auto parts = std::make_shared<DeskParts>();
    program.Builder.Edit.Beep = [] { QApplication::beep(); };
    BuilderHooks& hooks = program.Builder.Hooks;
    QWidget* parent = &window;
    // The hooks keep references to services and dialogHooks and a pointer to the window. All of
    // these must outlive the hooks, which stay in program.Builder.
    hooks.ChooseFile = [parts, &services, &dialogHooks,
                        parent](const dialogs::ChooseFileRequest& request) {
        dialogs::GenDialogChooserDesk desk(
            parts->state, parts->layout, dialogHooks, [] { return false; },
            [&services](std::string_view text, int16_t type, std::string_view heading) {
                return services.MsgBox2(text, type, heading, -1);
            },
            parent);
        std::string message;
        return dialogs::ChooseFile(desk, request, message);
    };
    hooks.ShowMapConfig = [parts, &dialogHooks, parent](const MapConfigForm& form) {
        return ShowMapConfigDialog(form, parts->state, parts->layout, dialogHooks, parent);
    };
    hooks.RedisplayScreen = [&window] { window.Map().RedisplayScreen(); };
    hooks.HideMap = [&window] {
        // Disabled as well as hidden; whoever shows the map again must also enable it.
        window.Map().setEnabled(false);
        window.Map().hide();
    };
}

} // namespace vellumar::mapbuilder
