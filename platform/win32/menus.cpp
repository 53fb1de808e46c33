// Popup menus of designed windows: building them from the design, finding items,
// and tracking a popup until the user chooses or closes it.
#include "platform/win32/win32_api.h"

#include "platform/win32/designed_window.h"
#include "platform/win32/problem_report.h"

#include <algorithm>
#include <utility>

namespace ime::win32 {

void CreateMenus(WindowState& state, const std::vector<MenuDesign>& menus) {
  UINT next_id = 1;
  for (const MenuDesign& design : menus) {
    OwnedMenu root(::CreatePopupMenu());
    if (!root) {
      ReportFailedCall("CreateDesignedWindow: menu '" + design.name + "'", "CreatePopupMenu");
      continue;
    }
    std::vector<HMENU> levels{root.get()};
    for (std::size_t i = 0; i < design.items.size(); ++i) {
      const MenuItemDesign& item = design.items[i];
      const std::size_t level = std::min<std::size_t>(static_cast<std::size_t>(std::max(item.level, 0)),
                                                      levels.size() - 1);
      levels.resize(level + 1);
      HMENU parent = levels[level];
      MenuItemState record;
      record.name = item.name;
      record.parent = parent;
      record.position = static_cast<UINT>(::GetMenuItemCount(parent));
      const UINT check = item.checked ? MF_CHECKED : MF_UNCHECKED;
      const bool opens_submenu = i + 1 < design.items.size() && design.items[i + 1].level > item.level;
      BOOL appended = FALSE;
      if (item.separator) {
        appended = ::AppendMenuA(parent, MF_SEPARATOR, 0, nullptr);
      } else if (opens_submenu) {
        // Once appended, the submenu is destroyed with the menu that holds it.
        OwnedMenu submenu(::CreatePopupMenu());
        appended = submenu && ::AppendMenuA(parent, MF_POPUP | MF_STRING | check,
                                            reinterpret_cast<UINT_PTR>(submenu.get()), item.caption.c_str());
        if (appended) levels.push_back(submenu.release());
      } else {
        record.id = next_id++;
        appended = ::AppendMenuA(parent, MF_STRING | check, record.id, item.caption.c_str());
      }
      if (!appended) ReportFailedCall("CreateDesignedWindow: menu item '" + item.name + "'", "AppendMenuA");
      state.menu_items.push_back(std::move(record));
    }
    state.menus.emplace(design.name, std::move(root));
  }
}

const MenuItemState* FindMenuItem(WindowState* state, std::string_view name) {
  if (state == nullptr) return nullptr;
  for (const MenuItemState& item : state->menu_items) {
    if (item.name == name) return &item;
  }
  return nullptr;
}

const MenuItemState* MenuItemOrReport(WindowHandle window, std::string_view name, const char* where) {
  WindowState* state = StateOrReport(window, where);
  if (state == nullptr) return nullptr;
  const MenuItemState* item = FindMenuItem(state, name);
  if (item == nullptr) {
    ReportProblem(std::string(where) + ": no menu item '" + std::string(name) + "' in " +
                  Describe(reinterpret_cast<HWND>(window)));
  }
  return item;
}

void TrackMenu(WindowState* state, std::string_view menu, int x, int y) {
  if (state == nullptr) return;
  auto found = state->menus.find(menu);
  if (found == state->menus.end()) {
    ReportProblem("PopupMenu: no menu '" + std::string(menu) + "' in " + Describe(state->hwnd));
    return;
  }
  HWND hwnd = state->hwnd;
  // A popup menu takes the keyboard, and closes on a click elsewhere, only when
  // its owner is the foreground window; the bar never is by itself. The window
  // the user was in gets the foreground back when the menu is done.
  HWND previous = ::GetForegroundWindow();
  if (!::SetForegroundWindow(hwnd)) ReportFailedCall("PopupMenu", "SetForegroundWindow");
  const UINT chosen = static_cast<UINT>(::TrackPopupMenuEx(
      found->second.get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, x, y,
      hwnd, nullptr));
  // Lets the menu close for good on the next message (the documented practice
  // for menus of windows that are not in the foreground).
  ::PostMessageA(hwnd, WM_NULL, 0, 0);
  auto give_back_foreground = [&] {
    if (previous != nullptr && previous != hwnd && ::IsWindow(previous) && ::GetForegroundWindow() == hwnd) {
      ::SetForegroundWindow(previous);
    }
  };
  if (chosen == 0) {
    give_back_foreground();
    return;
  }
  state = StateOf(reinterpret_cast<WindowHandle>(hwnd));
  if (state == nullptr) return;
  for (const MenuItemState& item : state->menu_items) {
    if (item.id == chosen) {
      const std::string name = item.name;
      give_back_foreground();
      Dispatch(state, EventKind::MenuChosen, name);
      return;
    }
  }
}

}  // namespace ime::win32
