// A menu list without a window for the core tests: it keeps the lines and the selection
// and reports a new selection to the engine as the real list does.
#pragma once

#include "menus/menu_engine.h"

namespace vellumar::menus {

class FakeMenuView : public MenuView {
  public:
    void ShowList() override { shown = true; }
    void HideList() override { shown = false; }
    void SetLines(const std::vector<std::string>& lines) override {
        shownLines = lines;
        selected = -1;
    }
    void SelectLine(int index) override {
        selected = index;
        if (engine) engine->ListMenuClick();
    }
    int SelectedLine() const override { return selected; }
    int WindowWidth() const override { return 12000; }
    void Place(std::optional<int16_t>, std::optional<int16_t>, std::optional<int16_t>) override {}

    MenuSystem* engine = nullptr;
    bool shown = false;
    std::vector<std::string> shownLines;
    int selected = -1;
};

} // namespace vellumar::menus
