// The bar window's handlers: creation, dragging, the menu pop-ups and the routing
// of its events.
#pragma once

#include "platform/window_toolkit.h"

namespace ime {

struct Program;

// Every event of the bar window arrives here and goes to its handler.
void OnBarEvent(Program& program, const Event& event);

// The bar's creation handler: initialises the running system.
void InitializeMainBar(Program& program);

void EndBarDrag(Program& program, const Event& event);
void BeginBarDragOnCodeLabel(Program& program, const Event& event);
void BeginBarDragOnCandidateLabel(Program& program, const Event& event);
void ShowMainMenuOnRightButton(Program& program, const Event& event);
void ShowMainMenuOnLeftButton(Program& program, const Event& event);
void ShowMainMenuAtBar(Program& program, const Event& event);
void OnTimer2Tick(Program& program, const Event& event);

}  // namespace ime
