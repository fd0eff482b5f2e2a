#include "menus/menu_engine.h"

#include <algorithm>
#include <optional>

#include "audio/cues.h"
#include "dialogs/control_keys.h"
#include "input/key_names.h"
#include "reports/cell_report.h"
#include "world/game.h"

namespace vellumar::menus {
namespace {

constexpr std::string_view kVlrKeySound = "VLRKey.wav";
constexpr std::string_view kEmptyMenu = "The menu is empty.";
// The help menu's "HELP F1": F1 does what it does in every menu.
constexpr std::string_view kHelpF1Item = "HELP//HE";
constexpr int kHighestHistorySlot = kMenuHistorySlots - 1;
// A handler that passes on more often than this is taken to loop.
constexpr int kMaxPassOns = 32;

bool IsReaderOrLockKey(int16_t keyCode) {
    constexpr int16_t kCapsLock = 20, kInsert = 45, kNumLock = 144;
    return keyCode == kCapsLock || keyCode == kInsert || keyCode == kNumLock;
}

} // namespace

MenuSystem::MenuSystem(MenuState& state, Game& game, KeyMapTable& keys, MenuView& view,
                       MenuHooks hooks)
    : state_(state), game_(game), keys_(keys), view_(view), hooks_(std::move(hooks)) {}

void MenuSystem::AddRoutes(std::vector<MenuRoute> routes) {
    for (MenuRoute& route : routes)
        routes_.push_back(std::move(route));
}

void MenuSystem::Say(std::string_view text, int16_t flags) {
    game_.services.Say(text, flags);
}

void MenuSystem::PlayErrorSound() {
    vellumar::PlayErrorSound(game_);
}

void MenuSystem::NotAvailable() {
    Say(kMenuNotAvailable, 0);
}

std::string MenuSystem::CommandKeyName(int16_t value) const {
    const Keystroke key = LookupKeycode(keys_, value);
    return KeyCodeToName(key.keyCode, key.modifiers);
}

// ---- showing -----------------------------------------------------------------------

void MenuSystem::SetupMenu(const std::vector<MenuItemSpec>& items, std::string_view name,
                           int index) {
    if (items.empty()) {
        // Nothing to offer: the menu on show stays.
        Say(kEmptyMenu, 0);
        return;
    }
    state_.MenuName = std::string(name);
    OpenListBox();
    const std::function<std::string(int16_t)> keyName = [this](int16_t value) {
        return CommandKeyName(value);
    };
    size_t longest = 0;
    std::vector<std::string> shown;
    for (const MenuItemSpec& item : items) {
        lines_.push_back(ApplyItemGrammar(item, keyName));
        longest = std::max(longest, ShownLength(lines_.back().shown));
        shown.push_back(lines_.back().shown);
    }
    view_.SetLines(shown);
    const MenuGeometry geometry = ComputeMenuGeometry(longest, lines_.size(), view_.WindowWidth());
    view_.Place(geometry.width, geometry.left, geometry.height);
    if (returnLine_ && *returnLine_ >= 0 && *returnLine_ < static_cast<int>(lines_.size()))
        index = *returnLine_;
    returnLine_.reset();
    if (index >= 0 && index < static_cast<int>(lines_.size())) view_.SelectLine(index);
}

void MenuSystem::SetupMenu(const std::vector<std::string>& items, std::string_view name,
                           int index) {
    std::vector<MenuItemSpec> specs;
    for (const std::string& text : items)
        specs.push_back({text});
    SetupMenu(specs, name, index);
}

void MenuSystem::SetupMenuSlots(const std::vector<std::string>& slots, int16_t maxString,
                                std::string_view name, int index) {
    std::vector<std::string> items;
    for (int k = 1; k <= maxString && k < static_cast<int>(slots.size()); ++k)
        items.push_back(slots[static_cast<size_t>(k)]);
    SetupMenu(items, name, index);
}

void MenuSystem::OpenListBox() {
    lines_.clear();
    view_.SetLines({});
    view_.ShowList();
    open_ = true;
}

void MenuSystem::SetPreGameLock() {
    const bool inPlay = game_.Combat.GameKeysActive != 0 && game_.Combat.GameInProgress != 0;
    state_.PreGameLock = inPlay ? 0 : -1;
}

void MenuSystem::CloseListBox() {
    state_.PreGameLock = 0;
    state_.PassKeys = 0;
    lines_.clear();
    view_.SetLines({});
    view_.HideList();
    state_.MenuDepth = 0;
    open_ = false;
}

void MenuSystem::HideListBox() {
    view_.HideList();
}

void MenuSystem::ShowListBox() {
    if (open_) view_.ShowList();
}

void MenuSystem::ReturnToListBox() {
    if (!open_) return;
    view_.ShowList();
    ListMenuClick();
}

// ---- the list's events -------------------------------------------------------------

void MenuSystem::ListMenuClick() {
    const int i = view_.SelectedLine();
    if (i >= 0 && i < static_cast<int>(lines_.size()))
        Say(lines_[static_cast<size_t>(i)].shown, -1);
}

void MenuSystem::ListMenuKeyDown(int16_t& keyCode, int16_t& shift) {
    const bool latched = hooks_.vlrKeyLatched && hooks_.vlrKeyLatched();
    if (keyCode == kMenuKeyEscape && latched) {
        if (hooks_.setVlrKeyLatched) hooks_.setVlrKeyLatched(false);
        Say("VLR off", 0);
        keyCode = 0;
        return;
    }
    if (keyCode == keys_.VlrKeyCode && shift == 0 && keys_.VlrKeyCode != kMenuKeyAlt) {
        if (hooks_.setVlrKeyLatched) hooks_.setVlrKeyLatched(true);
        game_.services.PlaySound(kVlrKeySound, 0, -1, 0, 0, 0);
        keyCode = 0;
        return;
    }
    if (game_.Options.SpeechSystem == 3 && hooks_.stopSpeech) hooks_.stopSpeech();
    if (shift == kShiftAlt && keyCode == kMenuKeyF4) {
        // The quitting question; a player who stays is back in the menu, and the key is
        // spent (it is not also the hot letter S).
        if (hooks_.quit) hooks_.quit();
        keyCode = 0;
        shift = 0;
        return;
    }
    if (hooks_.recordLastKey) hooks_.recordLastKey(keyCode, shift);
    if (keyCode == kMenuKeyShift || keyCode == kMenuKeyControl || keyCode == kMenuKeyAlt) return;
    if (latched) {
        shift = static_cast<int16_t>(shift | 8);
        if (hooks_.setVlrKeyLatched) hooks_.setVlrKeyLatched(false);
    }
    state_.MenuDeleteFlag = 0;
    if (keyCode == kMenuKeyF1 && shift == 0) {
        keyCode = 0;
        ++state_.MenuDepth; // as an activated line: the item takes the level back
        return MenuRoutine(kHelpF1Item, 0);
    }
    if (keyCode == kMenuKeyEscape && state_.PreGameLock != 0) keyCode = kMenuKeyLeft;

    switch (keyCode) {
    case kMenuKeyEnter:
    case kMenuKeySpace:
    case kMenuKeyRight:
        state_.PassKeys = 0;
        Push();
        keyCode = 0;
        shift = 0;
        ListMenuDblClick();
        return;
    case kMenuKeyDelete:
        state_.PassKeys = 0;
        state_.MenuDeleteFlag = -1;
        ListMenuDblClick();
        return;
    case kMenuKeyEscape:
        CloseListBox();
        SayCursorPlace(game_); // a menu closed over the map: where on it the player is back
        return;
    case kMenuKeyUp:
    case kMenuKeyDown:
        // The list moves the selection; at its edge the line stays and the edge cue says so
        // (the key is not handed on to the window behind the menu).
        if (AtEdge(keyCode, shift)) PlayErrorBoop(game_);
        return;
    case kMenuKeyLeft:
    case kMenuKeyBackspace:
        keyCode = 0;
        Back();
        return;
    default:
        break;
    }
    // Home and End: the first or the last line, said as an arrow key says it; the key is
    // the menu's, not a command for the map behind it. A menu that hands the next key to
    // the game (the directions) hands these on too.
    const std::optional<int> edge =
        dialogs::EdgeLineOfKey(keyCode, shift, static_cast<int>(lines_.size()));
    if (edge && state_.PassKeys == 0) {
        keyCode = 0;
        return view_.SelectLine(*edge);
    }
    if (state_.PassKeys != 0) {
        const int16_t passed = keyCode;
        keyCode = 0;
        return PassKeyOn(passed);
    }
    const std::optional<int> line = HotLetterLine(lines_, keyCode, shift);
    // A key that chooses no line (no item has its letter, or two share it) still answers:
    // the cue of a key that cannot act here, and the menu stays as it was. Caps Lock, Insert
    // and Num Lock stay silent: a screen reader takes the first two as its own modifier.
    if (!line) {
        if (!IsReaderOrLockKey(keyCode)) PlayErrorBoop(game_);
        return;
    }
    view_.SelectLine(*line);
    Push();
    keyCode = 0;
    shift = 0;
    ListMenuDblClick();
}

bool MenuSystem::AtEdge(int16_t keyCode, int16_t shift) const {
    const int i = view_.SelectedLine();
    const int last = static_cast<int>(lines_.size()) - 1;
    if (shift != 0 || i < 0) return false;
    return (keyCode == kMenuKeyUp && i == 0) || (keyCode == kMenuKeyDown && i == last);
}

void MenuSystem::ListMenuDblClick() {
    if (lines_.empty()) {
        // An empty menu has nothing to activate: the level the key added is taken back.
        Say(kEmptyMenu, 0);
        if (state_.MenuDeleteFlag == 0) --state_.MenuDepth;
        return;
    }
    const int i = std::clamp(view_.SelectedLine(), 0, static_cast<int>(lines_.size()) - 1);
    const MenuLine line = lines_[static_cast<size_t>(i)];
    if (line.value == 0) return Activate(line, i);
    CloseListBox();
    if (hooks_.selectListEnabled && hooks_.selectListEnabled() && hooks_.selectListKeyDown)
        return hooks_.selectListKeyDown(line.value, 0);
    if (hooks_.formKeyDown) return hooks_.formKeyDown(line.value, 0);
    NotAvailable();
}

void MenuSystem::Activate(std::optional<MenuLine> line, int index) {
    MenuCall call;
    call.selection = state_.MenuName + "//" + (line ? line->shown : std::string());
    call.itemSelected = static_cast<int16_t>(index);
    call.line = std::move(line);
    Dispatch(call);
}

void MenuSystem::MenuRoutine(std::string_view selection, int16_t itemSelected) {
    MenuCall call;
    call.selection = std::string(selection);
    call.itemSelected = itemSelected;
    Dispatch(call);
}

// The first route that answers the id runs; a handler that passes on starts the search
// again with the new id.
void MenuSystem::Dispatch(MenuCall& call) {
    if (state_.MenuDepth < 0) state_.MenuDepth = 0;
    call.id = MenuId(call.selection);
    for (int passes = 0; passes < kMaxPassOns; ++passes) {
        const MenuRoute* route = FindRoute(call.id);
        if (!route) return;
        call.passTo.reset();
        route->handler(*this, call);
        if (!call.passTo) return;
        call.id = *call.passTo;
    }
}

bool MenuSystem::OpenRootMenu(std::string_view id, int16_t depth) {
    if (!IsHandled(MenuId(id))) {
        NotAvailable();
        return false;
    }
    state_.MenuDepth = depth;
    MenuRoutine(id, 0);
    return true;
}

bool MenuSystem::IsHandled(std::string_view id) const {
    return FindRoute(id) != nullptr;
}

const MenuRoute* MenuSystem::FindRoute(std::string_view id) const {
    for (const MenuRoute& route : routes_) {
        const bool match = route.hi.empty() ? id == route.lo : (route.lo <= id && id <= route.hi);
        if (match) return &route;
    }
    return nullptr;
}

// ---- levels --------------------------------------------------------------------------

void MenuSystem::Push() {
    ++state_.MenuDepth;
    const int i = view_.SelectedLine();
    if (state_.MenuDepth < 0 || state_.MenuDepth > kHighestHistorySlot) return;
    const std::string shown =
        i >= 0 && i < static_cast<int>(lines_.size()) ? lines_[static_cast<size_t>(i)].shown : "";
    state_.MenuHistory[static_cast<size_t>(state_.MenuDepth)] =
        MenuHistoryEntry(state_.MenuName, shown, std::max(i, 0));
}

void MenuSystem::Back() {
    state_.PassKeys = 0;
    if (state_.MenuDepth <= 1) {
        if (state_.PreGameLock == 0) return CloseListBox();
        // Nothing lies behind the menu before a game: it stays, and the player hears the line
        // he is still on beside the error sound.
        PlayErrorSound();
        return ListMenuClick();
    }
    --state_.MenuDepth;
    if (state_.MenuDepth > kHighestHistorySlot) return; // deeper than the stack keeps
    const std::string entry = state_.MenuHistory[static_cast<size_t>(state_.MenuDepth)];
    const size_t p = entry.find("//");
    if (p == std::string::npos) return;
    // The menu is built again on the line that led to the level just left: it says its
    // name and that line, once.
    returnLine_ = LineLeftFrom(state_.MenuDepth + 1);
    MenuRoutine(entry.substr(0, p + 4), static_cast<int16_t>(p + 1));
    returnLine_.reset();
}

std::optional<int> MenuSystem::LineLeftFrom(int level) const {
    if (level < 1 || level > kHighestHistorySlot) return std::nullopt;
    const std::string& left = state_.MenuHistory[static_cast<size_t>(level)];
    const size_t hashes = left.rfind("##");
    if (hashes == std::string::npos) return std::nullopt;
    return std::atoi(left.c_str() + hashes + 2);
}

void MenuSystem::PassKeyOn(int16_t keyCode) {
    const std::string name = state_.MenuName;
    CloseListBox();
    state_.PassedKey = keyCode;
    MenuRoutine(name + "//ZZ", 0);
}

} // namespace vellumar::menus
