// The bar window's handlers: creation, dragging, the menu pop-ups and the routing
// of its events.
#pragma once

#include "platform/platform.h"

namespace ime {

struct Program;

// Every event of the bar window arrives here and goes to its handler.
void OnBarEvent(Program& program, const Event& event);

// The bar's creation handler: initialises the running system.
void InitializeMainBar(Program& program);

void EndBarDrag(Program& program);
void BeginBarDragOnCodeLabel(Program& program);
void BeginBarDragOnCandidateLabel(Program& program);
void ShowMainMenuOnRightButton(Program& program);
void ShowMainMenuOnLeftButton(Program& program);
void ShowMainMenuAtBar(Program& program);
void OnTimer2Tick(Program& program);

}  // namespace ime
