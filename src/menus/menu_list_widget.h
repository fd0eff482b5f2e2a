// The list box the menus are shown in: a list widget of the main window that hands its
// keys, selection moves and double clicks to the menu engine.
#pragma once

#include <QListWidget>

#include "menus/menu_view.h"

namespace vellumar::menus {

class MenuSystem;

class MenuListWidget : public QListWidget, public MenuView {
    Q_OBJECT
  public:
    explicit MenuListWidget(QWidget* parent = nullptr);

    // The engine the list reports to; set once the engine exists.
    void SetEngine(MenuSystem* engine) { engine_ = engine; }

    void ShowList() override;
    void HideList() override;
    void SetLines(const std::vector<std::string>& shown) override;
    void SelectLine(int index) override;
    int SelectedLine() const override;
    int WindowWidth() const override;
    void Place(std::optional<int16_t> width, std::optional<int16_t> left,
               std::optional<int16_t> height) override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void SpeakSelection();

    MenuSystem* engine_ = nullptr;
    bool filling_ = false;
    bool opening_ = false; // shown without the focus, no line selected since
};

} // namespace vellumar::menus
