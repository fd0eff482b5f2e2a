// What the menu engine needs of the list box it shows menus in. The engine keeps the
// lines and their commands; the view only shows texts, moves the selection and reports
// keys back (the desktop's list widget, or a plain recorder in tests).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vellumar::menus {

class MenuView {
  public:
    virtual ~MenuView() = default;
    // Brings the list to the front, shows and enables it and gives it the keyboard.
    virtual void ShowList() = 0;
    // Hides and disables the list; its lines stay.
    virtual void HideList() = 0;
    // Replaces the lines; no selection afterwards, and nothing is spoken.
    virtual void SetLines(const std::vector<std::string>& shown) = 0;
    // Selects a line; the view then reports the selection to the engine's click handler.
    virtual void SelectLine(int index) = 0;
    // The selected line, -1 for none.
    virtual int SelectedLine() const = 0;
    // The main window's width in twips.
    virtual int WindowWidth() const = 0;
    // Sizes and places the list in twips; an absent value leaves that dimension.
    virtual void Place(std::optional<int16_t> width, std::optional<int16_t> left,
                       std::optional<int16_t> height) = 0;
};

} // namespace vellumar::menus
