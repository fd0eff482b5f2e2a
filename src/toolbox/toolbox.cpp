/*
 * Puts the toolbox's messages and questions through the game's message box and reduces the answer
 * to what callers branch on.
 */
#include "toolbox/toolbox.h"

#include "dialogs/message_box_rules.h"
#include "world/game.h"

namespace vellumar::toolbox {

void Toolbox::Error(const std::string& text) const {
    game.services.MsgBox2(text, kMsgBoxOk, "Error", kHighPriority);
}

// Any answer other than yes counts as no.
bool Toolbox::Yes(const std::string& question, std::string_view heading) const {
    return game.services.MsgBox2(question, kMsgBoxYesNo, heading, kHighPriority) == kAnswerYes;
}

Reply Toolbox::Ask(const std::string& question, std::string_view heading, Reply offered) const {
    // Only an offered No moves the default to the second button; Yes and Left both leave it on the
    // first.
    const auto type = static_cast<int16_t>(
        dialogs::kMsgBoxYesNoCancel + (offered == Reply::No ? dialogs::kMsgBoxSecondOffered : 0));
    switch (game.services.MsgBox2(question, type, heading, kHighPriority)) {
    case kAnswerYes:
        return Reply::Yes;
    case kAnswerNo:
        return Reply::No;
    default:
        return Reply::Left;
    }
}

} // namespace vellumar::toolbox
