#include "toolbox/toolbox.h"

#include "world/game.h"

namespace vellumar::toolbox {

void Toolbox::Error(const std::string& text) const {
    game.services.MsgBox2(text, kMsgBoxOk, "Error", kHighPriority);
}

bool Toolbox::Yes(const std::string& question, std::string_view heading) const {
    return game.services.MsgBox2(question, kMsgBoxYesNo, heading, kHighPriority) == kAnswerYes;
}

} // namespace vellumar::toolbox
