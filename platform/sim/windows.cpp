// Designed windows and their controls, menus, pop-ups, message boxes and tray
// icons; the mouse actions of the user.
#include <algorithm>
#include <set>
#include <stdexcept>

#include "platform/canvas_metric.h"
#include "platform/sim/desktop.h"
#include "platform/sim/encoding.h"

namespace ime::sim {
namespace {

constexpr unsigned kMbTypeMask = 0x0000000Fu;
constexpr std::size_t kMaxTipBytes = 127;  // NOTIFYICONDATA's tip holds 128 chars with the terminator

bool IsButton(ControlKind kind) { return kind == ControlKind::Button || kind == ControlKind::FlatButton; }

// The answers a message box of this type offers.
std::vector<int> AnswersOf(unsigned style) {
  // Only the low four bits choose the buttons, so other style bits such as icons are ignored here:
  // a style of 0x24 masks to 4 and offers the yes/no pair.
  switch (style & kMbTypeMask) {
    case 0: return {kIdOk};                 // MB_OK
    case 1: return {kIdOk, 2};              // MB_OKCANCEL
    case 2: return {3, 4, 5};               // MB_ABORTRETRYIGNORE
    case 3: return {kIdYes, kIdNo, 2};      // MB_YESNOCANCEL
    case 4: return {kIdYes, kIdNo};         // MB_YESNO
    case 5: return {4, 2};                  // MB_RETRYCANCEL
    // A type above 5 offers no answers, so MessageBox rejects every scripted answer for a box of
    // that type.
    default: return {};
  }
}

// Throws when the ICO file's header or directory does not hold together.
void CheckIcoFile(std::string_view ico) {
  // Reads a little-endian 16-bit value without a bounds check, so each use below comes after a
  // size test that covers the bytes it reads; the bytes 0x01 0x00 read as 1.
  auto u16 = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(ico[at]) |
                                 static_cast<unsigned char>(ico[at + 1]) << 8);
  };
  // Joins two little-endian halves: the bytes 10 00 00 00 read as 16.
  auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  // Following the ICO format, the reserved word must be 0, the type must be 1 (icon) and the image
  // count must not be zero; the size test comes first so that u16 never reads past a short string.
  if (ico.size() < 6 || u16(0) != 0 || u16(2) != 1 || u16(4) == 0) {
    throw std::logic_error("tray icon: not an ICO file");
  }
  std::size_t count = u16(4);
  // Each directory entry takes 16 bytes after the 6-byte header, so two images need a file of at
  // least 38 bytes.
  if (ico.size() < 6 + 16 * count) throw std::logic_error("tray icon: ICO directory cut short");
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t entry = 6 + 16 * i;
    // Bytes 8 to 11 of an entry hold the image's size and bytes 12 to 15 its offset; an image at
    // offset 100 with size 50 needs a file of at least 150 bytes.
    std::size_t size = u32(entry + 8);
    std::size_t offset = u32(entry + 12);
    if (size == 0 || offset + size > ico.size()) throw std::logic_error("tray icon: ICO image outside the file");
  }
}

// Rejects a design before any window is made from it, so later lookups by name can rely on unique
// names and on parent chains that end.
void CheckDesign(const WindowDesign& design) {
  auto fail = [&](const std::string& what) {
    throw std::logic_error("window design " + Readable(design.name) + ": " + what);
  };
  std::set<std::string> controls;
  std::set<std::string> group_boxes;
  for (const ControlDesign& control : design.controls) {
    if (control.name.empty()) fail("a control without a name");
    if (!controls.insert(control.name).second) fail("two controls named " + Readable(control.name));
    // The set of group boxes grows during the walk, so a control can name only a group box listed
    // above it; parent chains therefore cannot loop, and ScreenRect's walk up them always ends.
    if (!control.parent.empty() && !group_boxes.contains(control.parent)) {
      fail("the parent of " + Readable(control.name) + " is no earlier group box: " + Readable(control.parent));
    }
    if (control.kind == ControlKind::GroupBox) group_boxes.insert(control.name);
  }
  std::set<std::string> menus;
  std::set<std::string> items;
  for (const MenuDesign& menu : design.menus) {
    if (menu.name.empty() || !menus.insert(menu.name).second) fail("menu name empty or twice: " + Readable(menu.name));
    // Starting at -1 forces the first item to level 0; after an item at level 1 the next may be at
    // 2, 1 or 0, but not at 3.
    int previous_level = -1;
    for (const MenuItemDesign& item : menu.items) {
      if (item.level < 0 || item.level > previous_level + 1) {
        fail("menu item " + Readable(item.name) + " at level " + std::to_string(item.level));
      }
      previous_level = item.level;
      // An unnamed separator is allowed and is left out of the name check; a separator with a name
      // must still be unique.
      if (item.separator && item.name.empty()) continue;
      if (item.name.empty()) fail("a menu item without a name in " + Readable(menu.name));
      // The item set is shared by all menus of the design, so an item name is unique in the whole
      // window, which lets menu_item find an item without naming its menu.
      if (!items.insert(item.name).second) fail("two menu items named " + Readable(item.name));
    }
  }
}

}  // namespace

// --- Window lookups ------------------------------------------------------------------

const Control& Window::control(std::string_view name) const {
  // A linear search by design name that throws instead of returning null, so callers also use it
  // to check that a control exists.
  for (const Control& c : controls) {
    if (c.design.name == name) return c;
  }
  throw std::logic_error("window " + Readable(design.name) + " has no control " + Readable(name));
}

Control& Window::control(std::string_view name) {
  // Reuses the const search; casting the constness away is valid because this overload runs only
  // on a non-const Window.
  return const_cast<Control&>(static_cast<const Window*>(this)->control(name));
}

const Menu& Window::menu(std::string_view name) const {
  for (const Menu& m : menus) {
    if (m.name == name) return m;
  }
  throw std::logic_error("window " + Readable(design.name) + " has no menu " + Readable(name));
}

const MenuItem& Window::menu_item(std::string_view name) const {
  for (const Menu& m : menus) {
    for (const MenuItem& item : m.items) {
      // Separators are skipped, so a separator's name never matches an item lookup.
      if (!item.design.separator && item.design.name == name) return item;
    }
  }
  throw std::logic_error("window " + Readable(design.name) + " has no menu item " + Readable(name));
}

MenuItem& Window::menu_item(std::string_view name) {
  return const_cast<MenuItem&>(static_cast<const Window*>(this)->menu_item(name));
}

// Menu items are stored flat with levels. The children of an item are the later items one level
// deeper, up to the next item at its own level or above; an empty item name gives the top-level
// items. For A(0) B(1) C(2) D(1) E(0), the submenu of A is B and D.
std::vector<MenuItem> Window::Submenu(std::string_view menu_name, std::string_view item) const {
  const Menu& m = menu(menu_name);
  std::size_t begin = 0;
  int level = 0;
  if (!item.empty()) {
    auto it = std::find_if(m.items.begin(), m.items.end(), [&](const MenuItem& i) {
      return !i.design.separator && i.design.name == item;
    });
    if (it == m.items.end()) {
      throw std::logic_error("menu " + Readable(menu_name) + " has no item " + Readable(item));
    }
    begin = static_cast<std::size_t>(it - m.items.begin()) + 1;
    level = it->design.level + 1;
  }
  std::vector<MenuItem> children;
  // The loop stops at the first item shallower than the children's level; for top-level items
  // (level 0) it never stops early.
  for (std::size_t i = begin; i < m.items.size() && m.items[i].design.level >= level; ++i) {
    if (m.items[i].design.level == level) children.push_back(m.items[i]);
  }
  return children;
}

// Control places are relative to their group box, so the offsets of every enclosing box are added
// and then the window's own corner, while the width and height stay as designed. A window at
// (100,50), a box at (10,20) and a control at (5,5) give (115,75).
Rect Window::ScreenRect(std::string_view name) const {
  if (name.empty()) return place;
  Rect rect = control(name).design.place;
  for (std::string parent = control(name).design.parent; !parent.empty();) {
    const Control& box = control(parent);
    rect.left += box.design.place.left;
    rect.top += box.design.place.top;
    parent = box.design.parent;
  }
  rect.left += place.left;
  rect.top += place.top;
  return rect;
}

// --- Creating and changing windows ------------------------------------------------------

WindowHandle SimPlatform::CreateDesignedWindow(const WindowDesign& design, EventHandler handler) {
  CheckRunning();
  CheckDesign(design);
  auto window = std::make_unique<Window>();
  window->process = id_;
  window->design = design;
  window->caption = design.caption;
  window->place = design.place;
  for (const ControlDesign& c : design.controls) {
    window->controls.push_back(Control{c, c.caption, c.text_colour, c.visible, ""});
    // The first edit box in design order takes the initial focus; a design without an edit box
    // leaves the focus empty, and GetFocus then returns 0 for it.
    if (c.kind == ControlKind::Edit && window->focus.empty()) window->focus = c.name;
  }
  for (const MenuDesign& m : design.menus) {
    Menu menu{m.name, {}};
    // Each item starts checked as its design says; SetMenuChecked later changes only this copy.
    for (const MenuItemDesign& item : m.items) menu.items.push_back(MenuItem{item, item.checked});
    window->menus.push_back(std::move(menu));
  }
  window->handler = std::move(handler);
  Window& created = desktop_.windows().Add(std::move(window));
  WindowHandle handle = created.handle;

  // The window is shown once its Created handler has run, unless the handler
  // chose the visibility itself.
  EventHandler on_created = created.handler;
  // The handler is copied into a local first, so the call keeps its own function object even if
  // the handler replaces the window's handler while it runs.
  if (on_created) on_created(Event{EventKind::Created, handle, "", 0, {}});
  // If the Created handler destroyed the window or chose its visibility through SetWindowVisible,
  // the automatic show is skipped; a dialog that is shown here is also activated.
  if (!created.destroyed && !created.visibility_set) {
    created.visible = true;
    if (design.style == WindowStyle::Dialog) desktop_.windows().Activate(handle);
  }
  return handle;
}

void SimPlatform::DestroyWindow(WindowHandle window) { desktop_.DestroyWindow(Own(window)); }

void SimPlatform::SetWindowVisible(WindowHandle handle, bool visible) {
  Window& window = Own(handle);
  // The flag is set even when the visibility does not change, so a Created handler that shows an
  // already hidden-state window, or hides one, still stops the automatic show.
  window.visibility_set = true;
  if (window.visible == visible) return;
  window.visible = visible;
  // Hiding any window deactivates it; showing a window activates it only when it is a dialog.
  if (!visible) {
    desktop_.windows().Deactivate(handle);
  } else if (window.design.style == WindowStyle::Dialog) {
    desktop_.windows().Activate(handle);
  }
}

bool SimPlatform::IsWindowVisible(WindowHandle window) { return Own(window).visible; }

Rect SimPlatform::GetWindowRect(WindowHandle window) { return Own(window).place; }

void SimPlatform::MoveWindow(WindowHandle window, Rect place) { desktop_.MoveWindow(Own(window), place); }

void Desktop::MoveWindow(Window& window, Rect place) {
  // Only a change of the top-left corner counts as a move: a change of size alone updates the
  // place without a Moved event.
  bool moved = place.left != window.place.left || place.top != window.place.top;
  window.place = place;
  if (!moved) return;
  EventHandler handler = window.handler;
  if (handler) handler(Event{EventKind::Moved, window.handle, "", 0, {}});
}

void SimPlatform::SetCaption(WindowHandle handle, std::string_view control, std::string_view text) {
  Window& window = Own(handle);
  if (control.empty()) {
    window.caption = text;
    return;
  }
  Control& c = window.control(control);
  c.caption = text;
  // When the program writes an edit box, its selection start goes back to 0 and any half-received
  // GBK lead byte is dropped so that it cannot join the new text; TextChanged then runs before
  // SetCaption returns.
  if (c.design.kind != ControlKind::Edit) return;
  // An edit box reports the change also when the program writes it, before the write returns.
  c.held_lead_byte.clear();
  c.selection_start = 0;
  EventHandler handler = window.handler;
  if (handler) handler(Event{EventKind::TextChanged, handle, std::string(control), 0, {}});
}

std::string SimPlatform::GetCaption(WindowHandle handle, std::string_view control) {
  Window& window = Own(handle);
  return control.empty() ? window.caption : window.control(control).caption;
}

void SimPlatform::SetTextColour(WindowHandle window, std::string_view control, std::uint32_t colour) {
  Own(window).control(control).text_colour = colour;
}

std::uint32_t SimPlatform::GetTextColour(WindowHandle window, std::string_view control) {
  return Own(window).control(control).text_colour;
}

void SimPlatform::SetControlVisible(WindowHandle window, std::string_view control, bool visible) {
  Own(window).control(control).visible = visible;
}

bool SimPlatform::IsControlVisible(WindowHandle window, std::string_view control) {
  return Own(window).control(control).visible;
}

Rect SimPlatform::GetControlRect(WindowHandle window, std::string_view control) {
  return Own(window).control(control).design.place;
}

int SimPlatform::TextWidth(WindowHandle window, std::string_view canvas, std::string_view text) {
  const Control& found = Own(window).control(canvas);
  if (found.design.kind != ControlKind::Canvas)
    throw std::logic_error("TextWidth on a control that is no canvas: " + found.design.name);
  // The width depends only on the text; the window and control are checked only to be sure that
  // the control is a canvas.
  return CanvasTextWidth(text);
}

void SimPlatform::SetDragAnywhere(WindowHandle window, bool on) { Own(window).drag_anywhere = on; }

bool SimPlatform::GetDragAnywhere(WindowHandle window) { return Own(window).drag_anywhere; }

// --- Menus ---------------------------------------------------------------------------------

void SimPlatform::SetMenuChecked(WindowHandle window, std::string_view item, bool checked) {
  Own(window).menu_item(item).checked = checked;
}

bool SimPlatform::IsMenuChecked(WindowHandle window, std::string_view item) {
  return Own(window).menu_item(item).checked;
}

void SimPlatform::PopupMenuAtMouse(WindowHandle window, std::string_view menu) {
  Popup(window, menu, true, desktop_.mouse_x(), desktop_.mouse_y());
}

void SimPlatform::PopupMenuAt(WindowHandle window, std::string_view menu, int x, int y) {
  Popup(window, menu, false, x, y);
}

void SimPlatform::Popup(WindowHandle handle, std::string_view menu_name, bool at_mouse, int x, int y) {
  Window& window = Own(handle);
  const Menu& menu = window.menu(menu_name);
  std::vector<PopupRecord>& popups = desktop_.answers().popups();
  std::size_t record = popups.size();
  // The popup is recorded before any choice is taken, so every popup appears in the record; its
  // chosen field stays empty when the script has no choice and the menu closes without an event.
  popups.push_back(PopupRecord{handle, std::string(menu_name), at_mouse, x, y, ""});
  // Queued mouse-up messages are dropped while the menu holds the mouse.
  desktop_.MenuTakesTheMouse();
  std::string choice = desktop_.answers().TakeMenuChoice();
  if (choice.empty()) return;

  auto it = std::find_if(menu.items.begin(), menu.items.end(), [&](const MenuItem& i) {
    return !i.design.separator && i.design.name == choice;
  });
  // A scripted choice may be an item at any level of this menu, but must be a leaf item.
  if (it == menu.items.end()) {
    throw std::logic_error("scripted menu choice " + Readable(choice) + " is not in menu " + Readable(menu_name));
  }
  auto next = it + 1;
  // An item whose next item lies deeper opens a submenu and cannot be chosen; the last item, or
  // one followed by an item at the same or a shallower level, is a leaf.
  if (next != menu.items.end() && next->design.level > it->design.level) {
    throw std::logic_error("scripted menu choice " + Readable(choice) + " opens a submenu");
  }
  popups[record].chosen = choice;
  EventHandler handler = window.handler;
  if (handler) handler(Event{EventKind::MenuChosen, handle, choice, 0, {}});
}

std::string ModalAnswers::TakeMenuChoice() {
  if (menu_script_.empty()) return "";
  std::string choice = std::move(menu_script_.front());
  menu_script_.pop_front();
  return choice;
}

// --- Message boxes -------------------------------------------------------------------------

int SimPlatform::MessageBox(WindowHandle owner, std::string_view text, std::string_view title, unsigned style) {
  CheckRunning();
  if (owner != 0) Own(owner);
  MessageBoxRecord record{id_, owner, std::string(text), std::string(title), style, 0};
  std::vector<MessageBoxRecord>& boxes = desktop_.answers().message_boxes();
  // The box is recorded before each throw as well, so the record also shows the box that stopped
  // the run.
  if (!desktop_.answers().TakeMessageBoxAnswer(record.answer)) {
    boxes.push_back(record);
    throw std::logic_error("message box without a scripted answer: [" + Readable(title) + "] " + Readable(text));
  }
  std::vector<int> allowed = AnswersOf(style);
  // The answer must be one of the box's buttons: for a yes/no box, an answer of kIdOk throws.
  if (std::find(allowed.begin(), allowed.end(), record.answer) == allowed.end()) {
    boxes.push_back(record);
    throw std::logic_error("scripted answer " + std::to_string(record.answer) + " is not a button of the box [" +
                           Readable(title) + "] " + Readable(text));
  }
  boxes.push_back(record);
  // The box is modal: its loop handles this process's waiting messages.
  ProcessPendingMessages();
  // Pending messages are handled only after a valid answer, so a box that throws handles none.
  return record.answer;
}

bool ModalAnswers::TakeMessageBoxAnswer(int& answer) {
  if (box_script_.empty()) return false;
  answer = box_script_.front();
  box_script_.pop_front();
  return true;
}

// --- Tray icon ------------------------------------------------------------------------------

void Tray::Set(WindowHandle window, int process, std::string_view ico_file, std::string_view tip) {
  // The icon and the tip are checked before anything changes, so a failing call leaves the tray as
  // it was.
  CheckIcoFile(ico_file);
  if (tip.size() > kMaxTipBytes) throw std::logic_error("tray icon tip longer than 127 bytes");
  // A window's live icon is updated in place, so a window has at most one icon that is not
  // orphaned; its orphaned icons remain alongside.
  for (TrayIcon& icon : icons_) {
    if (icon.window == window && !icon.orphaned) {
      icon.ico = ico_file;
      icon.tip = tip;
      return;
    }
  }
  icons_.push_back(TrayIcon{window, process, std::string(ico_file), std::string(tip), false});
}

void Tray::Remove(WindowHandle window) {
  // Orphaned icons of the window stay in the tray.
  std::erase_if(icons_, [&](const TrayIcon& icon) { return icon.window == window && !icon.orphaned; });
}

void Tray::Orphan(WindowHandle window) {
  for (TrayIcon& icon : icons_) {
    if (icon.window == window) icon.orphaned = true;
  }
}

const TrayIcon* Tray::Find(WindowHandle window) const {
  for (const TrayIcon& icon : icons_) {
    // Returns the first icon of the window, whether it is orphaned or not.
    if (icon.window == window) return &icon;
  }
  return nullptr;
}

void SimPlatform::SetTrayIcon(WindowHandle window, std::string_view ico_file, std::string_view tip) {
  Own(window);
  desktop_.tray().Set(window, id_, ico_file, tip);
}

void SimPlatform::RemoveTrayIcon(WindowHandle window) {
  Own(window);
  desktop_.tray().Remove(window);
}

void Desktop::TrayIconAction(WindowHandle window, int mouse_message) {
  const TrayIcon* icon = tray_.Find(window);
  if (icon == nullptr || icon->orphaned) throw std::logic_error("the window has no tray icon to act on");
  Message message;
  message.window = window;
  // The mouse message travels in the event's numeric field; the program sees it only when the
  // queue is run, not during this call.
  message.event = Event{EventKind::TrayIcon, window, "", mouse_message, {}};
  Post(std::move(message));
}

// --- The user's mouse --------------------------------------------------------------------------

const Window& Desktop::UserTarget(WindowHandle handle, std::string_view control) const {
  const Window& window = windows_.Live(handle);
  // A user action is checked when it is queued, not when it is delivered: the window must be live
  // and visible, and any named control must be visible.
  if (!window.visible) throw std::logic_error("the user cannot reach hidden window " + Readable(window.design.name));
  if (!control.empty() && !window.control(control).visible) {
    throw std::logic_error("the user cannot reach hidden control " + Readable(control));
  }
  return window;
}

void Desktop::PutMouseOn(const Window& window, std::string_view control) {
  Rect rect = window.ScreenRect(control);
  // The pointer goes to the centre of the target: a rectangle at (100,50) that is 40 wide and 20
  // high puts it at (120,60).
  mouse_x_ = rect.left + rect.width / 2;
  mouse_y_ = rect.top + rect.height / 2;
}

void Desktop::MenuTakesTheMouse() {
  // Only messages from the user's mouse (set_mouse) are dropped, and only releases: a queued
  // LeftUp or RightUp never reaches its window once a menu opens.
  std::erase_if(queue_, [](const Message& m) {
    return m.kind == Message::Kind::Event && m.set_mouse &&
           (m.event.kind == EventKind::LeftUp || m.event.kind == EventKind::RightUp);
  });
}

void Desktop::QueueMouse(WindowHandle window, std::string_view control, EventKind kind) {
  UserTarget(window, control);
  Message message;
  message.window = window;
  message.control = control;
  message.event = Event{kind, window, std::string(control), 0, {}};
  // The flag is what MenuTakesTheMouse matches to find the user's mouse messages.
  message.set_mouse = true;
  Post(std::move(message));
}

void Desktop::LeftPress(WindowHandle window, std::string_view control) { QueueMouse(window, control, EventKind::LeftDown); }
void Desktop::LeftRelease(WindowHandle window, std::string_view control) { QueueMouse(window, control, EventKind::LeftUp); }
void Desktop::RightPress(WindowHandle window, std::string_view control) { QueueMouse(window, control, EventKind::RightDown); }
void Desktop::RightRelease(WindowHandle window, std::string_view control) { QueueMouse(window, control, EventKind::RightUp); }

void Desktop::Click(WindowHandle window, std::string_view control) {
  const Window& target = UserTarget(window, control);
  // A plain or flat button gets a single Click event; any other control, and the window itself,
  // gets a LeftDown followed by a LeftUp.
  if (!control.empty() && IsButton(target.control(control).design.kind)) {
    QueueMouse(window, control, EventKind::Click);
    return;
  }
  QueueMouse(window, control, EventKind::LeftDown);
  QueueMouse(window, control, EventKind::LeftUp);
}

void Desktop::Drag(WindowHandle window, std::string_view control, int dx, int dy) {
  // No LeftUp is queued here: DeliverDragMove sends the release after the move, so a drag reads as
  // a press, a move and a release.
  QueueMouse(window, control, EventKind::LeftDown);
  Message message;
  message.kind = Message::Kind::DragMove;
  message.window = window;
  message.control = control;
  message.dx = dx;
  message.dy = dy;
  Post(std::move(message));
}

void Desktop::DeliverDragMove(Window& window, const Message& message) {
  // The pointer moves by the drag's delta in every case; the window moves with it only when
  // drag_anywhere is on.
  mouse_x_ += message.dx;
  mouse_y_ += message.dy;
  if (window.drag_anywhere) {
    Rect place = window.place;
    place.left += message.dx;
    place.top += message.dy;
    MoveWindow(window, place);
    // The Moved handler may destroy the window, and then the release is not sent.
    if (!windows_.IsLive(window.handle)) return;
  }
  // The release reaches the control that was pressed, after the move.
  EventHandler handler = window.handler;
  // The release goes to the control that was pressed.
  if (handler) handler(Event{EventKind::LeftUp, window.handle, message.control, 0, {}});
}

void Desktop::MoveByUser(WindowHandle window, int left, int top) {
  UserTarget(window, "");
  Message message;
  message.kind = Message::Kind::UserMove;
  message.window = window;
  // For a user move, dx and dy carry the new left and top, not offsets.
  message.dx = left;
  message.dy = top;
  Post(std::move(message));
}

void Desktop::RequestClose(WindowHandle window) {
  // Throws for a window that is gone; the close request is only an event, which the window's
  // handler may act on or ignore.
  windows_.Live(window);
  Message message;
  message.window = window;
  message.event = Event{EventKind::CloseRequest, window, "", 0, {}};
  Post(std::move(message));
}

void Desktop::SetMousePosition(int x, int y) {
  mouse_x_ = x;
  mouse_y_ = y;
}

// --- Modal windows ---------------------------------------------------------------------------

void SimPlatform::ShowModalWindow(const WindowDesign& design, EventHandler handler, WindowHandle owner) {
  CheckRunning();
  if (owner != 0) Own(owner);
  const WindowHandle handle = CreateDesignedWindow(design, std::move(handler));
  auto open = [&] { return desktop_.IsWindow(handle); };
  // If the Created handler already destroyed the window, the call returns at once and the owner is
  // never disabled.
  if (!open()) return;
  // The owner's disabled field is a count, so two modal windows over one owner each add and remove
  // one; the Enable guard below gives the count back on every exit, throws included, as long as
  // the owner still exists.
  if (owner != 0) ++Own(owner).disabled;
  struct Enable {
    Desktop& desktop;
    WindowHandle owner;
    ~Enable() {
      if (owner != 0 && desktop.IsWindow(owner)) --desktop.windows().Live(owner).disabled;
    }
  } enable{desktop_, owner};
  Window& window = Own(handle);
  // This activates a dialog that its Created handler showed itself, which the automatic show in
  // CreateDesignedWindow skipped.
  if (window.visible && window.design.style == WindowStyle::Dialog) desktop_.windows().Activate(handle);
  for (;;) {
    // After each loop run, either the window is closed and the call returns, or one scripted user
    // step is played; when the window is still open and no steps are left, the call throws instead
    // of waiting forever.
    desktop_.RunLoop(id_, id_, [&] { return !open(); });
    if (!open()) return;
    std::function<void()> step;
    if (!desktop_.answers().TakeModalStep(step)) {
      throw std::logic_error("modal window " + Readable(design.name) + " is open and the user has nothing left to do");
    }
    step();
  }
}

bool ModalAnswers::TakeModalStep(std::function<void()>& step) {
  if (modal_steps_.empty()) return false;
  step = std::move(modal_steps_.front());
  modal_steps_.pop_front();
  return true;
}

// --- Keyboard focus and edit boxes ---------------------------------------------------------

void SimPlatform::SetControlFocus(WindowHandle window, std::string_view control) {
  Window& w = Own(window);
  // The lookup only throws for an unknown name; the focus is stored by name.
  w.control(control);
  w.focus = control;
}

std::string SimPlatform::FocusedControl(WindowHandle window) { return Own(window).focus; }

namespace {

Control& EditBox(Window& window, std::string_view edit) {
  Control& c = window.control(edit);
  if (c.design.kind != ControlKind::Edit) throw std::logic_error("no edit box: " + Readable(edit));
  return c;
}

}  // namespace

void SimPlatform::SetSelectionStart(WindowHandle window, std::string_view edit, int start) {
  Control& c = EditBox(Own(window), edit);
  const int length = static_cast<int>(c.caption.size());
  c.selection_start = start < 0 || start > length ? length : start;
}

int SimPlatform::GetSelectionStart(WindowHandle window, std::string_view edit) {
  return EditBox(Own(window), edit).selection_start;
}

// --- Message callbacks ---------------------------------------------------------------------------

void SimPlatform::InstallMessageCallback(WindowHandle window, unsigned message, MessageCallback callback) {
  // A window keeps one callback per message number, and installing another replaces it;
  // DeliverWindowMessage calls it for posted messages that reach the window itself rather than a
  // control.
  Own(window).callbacks[message] = std::move(callback);
}

}  // namespace ime::sim
