// The process, its message loop, named kernel events, the screen and the look of
// the controls: the system part of the platform interface.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/types.h"

namespace ime {

class SystemFacilities {
 public:
  virtual ~SystemFacilities() = default;

  // --- Named kernel events -------------------------------------------------------------
  virtual KernelHandle OpenEventA(std::uint32_t desired_access, bool inherit, std::string_view name) = 0;
  virtual KernelHandle CreateEventA(bool manual_reset, bool initial_state, std::string_view name) = 0;

  // --- Message loop and process --------------------------------------------------------
  // Runs the loop until the program is asked to quit; returns when it does.
  virtual void RunMessageLoop() = 0;
  // Handles the messages that are waiting now, then returns.
  virtual void ProcessPendingMessages() = 0;
  // The routine that ExitProcess runs before the process ends.
  virtual void SetExitCleanup(std::function<void()> cleanup) = 0;
  // Runs the exit clean-up, then ends the process with the code. Never returns.
  [[noreturn]] virtual void ExitProcess(int code) = 0;

  // --- Programs ----------------------------------------------------------------------------
  // Starts the program file at `path` (a full path) and returns without waiting
  // for it. The path is the program, whole: blanks in it never split it into a
  // program and arguments. False when it could not be started.
  virtual bool RunProgram(std::string_view path) = 0;
  // Opens a document (a full path) with the program associated with its file
  // type and returns without waiting for it. False when it could not be opened.
  virtual bool OpenDocument(std::string_view path) = 0;

  // Opens a web page in the user's default browser without waiting for it.
  // False when nothing could be started for it.
  virtual bool OpenWebPage(std::string_view address) = 0;

  // --- Start with the system -------------------------------------------------------------
  // Adds (or replaces) the entry `name` of the programs started when the user
  // logs on; `command_line` is run then. `scope` 1: the current user's logon.
  // True when the system holds the entry now; false when it could not be made.
  virtual bool AddAutoRunEntry(std::string_view name, std::string_view command_line, int scope) = 0;
  // Removes the current user's entry `name`. True when the system holds no such
  // entry now (removing one that does not exist is silent and succeeds); false
  // when the entry is there and could not be removed.
  virtual bool RemoveAutoRunEntry(std::string_view name) = 0;
  // Whether the system holds the entry `name` of the user who runs the program
  // now: each user's entries are the user's own, whichever program directory
  // they start from. False when it holds none, or cannot be asked.
  virtual bool HasAutoRunEntry(std::string_view name) = 0;
  // The full path of the running program's own file.
  virtual std::string OwnProgramPath() = 0;

  // --- Screen and look ---------------------------------------------------------------------
  virtual int ScreenWidth() = 0;
  virtual int ScreenHeight() = 0;
  virtual void EnableThemedControls() = 0;
};

}  // namespace ime
