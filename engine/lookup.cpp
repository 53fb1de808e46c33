/*
 * Runs one candidate lookup for the bar. It turns the integer request into a PageRequest and moves
 * the paging state out of globals. LookupPage then works on that state with the bar's captions, a
 * text-width measure and the program's byte search. Afterwards the state is written back and the
 * resulting effects are applied to the bar in order.
 */
#include "engine/lookup.h"

#include "common/bar_controls.h"
#include "common/program_state.h"
#include "engine/candidate_search.h"

namespace ime {

void LookupCandidates(Program& program, int page_request, int backwards) {
  Platform& platform = program.platform;
  Globals& globals = program.globals;
  const WindowHandle bar = program.bar;
  const PageRequest request =
      page_request == 0 ? PageRequest::New : backwards != 0 ? PageRequest::Previous : PageRequest::Next;

  // stored_pages is moved out here, not copied, and it must be moved back into globals below.
  PageState state{globals.page_number, std::move(globals.stored_pages), globals.search_position};
  const LookupOutcome outcome = LookupPage(
      globals.dictionary_text, platform.GetCaption(bar, kCodeLabel), platform.GetCaption(bar, kModeLabel), request,
      platform.GetCaption(bar, kCandidateLabel), state,
      [&platform, bar](std::string_view text) { return platform.TextWidth(bar, kCanvas, text); },
      program.byte_search);
  globals.page_number = state.page_number;
  globals.stored_pages = std::move(state.stored_pages);
  globals.search_position = state.search_position;

  for (const LookupEffect& effect : outcome.effects) {
    switch (effect.kind) {
      case LookupEffect::Kind::SetCaption: platform.SetCaption(bar, kCandidateLabel, effect.text); break;
      case LookupEffect::Kind::ShowPageUp: platform.SetControlVisible(bar, kPageUpButton, true); break;
      case LookupEffect::Kind::HidePageUp: platform.SetControlVisible(bar, kPageUpButton, false); break;
      case LookupEffect::Kind::ShowPageDown: platform.SetControlVisible(bar, kPageDownButton, true); break;
    }
  }
}

}  // namespace ime
