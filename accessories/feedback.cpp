/*
 * Runs the feedback window. The menu command shows it owned by the bar. The SMS, QQ and mail
 * buttons each show their message followed by the contact, then close the window. The homepage
 * button opens the page instead.
 */
#include "accessories/feedback.h"

#include <string>

#include "accessories/accessory_designs.h"
#include "common/program_state.h"
#include "common/window_events.h"

namespace ime {
namespace {

// A contact in a box with an OK button, no icon and the default title; the
// window closes once the box is closed.
void ShowContactAndClose(Program& program, const Event& event, const char* message, const char* contact) {
  // The box text is the message with the contact appended, for example kSmsMessage followed by
  // feedback_sms_number.
  program.platform.MessageBox(event.window, std::string(message) + contact, "", kMbOk);
  CloseEventWindow(program, event);
}

// The entry with an empty control name catches the window's own close request.
constexpr EventBinding kFeedbackBindings[] = {
    {kSmsButton, EventKind::Click, OnFeedbackSmsClick},
    {kImButton, EventKind::Click, OnFeedbackImClick},
    {kHomepageButton, EventKind::Click, OnFeedbackHomepageClick},
    {kMailButton, EventKind::Click, OnFeedbackMailClick},
    {"", EventKind::CloseRequest, CloseEventWindow},
};

}  // namespace

void OnFeedbackMenuClick(Program& program, const Event&) {
  ShowModalDesignedWindow(program, FeedbackDesign(), kFeedbackBindings, program.bar);
}

void OnFeedbackSmsClick(Program& program, const Event& event) {
  ShowContactAndClose(program, event, kSmsMessage, feedback_sms_number);
}

void OnFeedbackImClick(Program& program, const Event& event) {
  ShowContactAndClose(program, event, kImMessage, feedback_im_number);
}

void OnFeedbackHomepageClick(Program& program, const Event& event) {
  program.platform.OpenWebPage(feedback_page_address);
  // The window closes right after the page is asked to open; no box is shown.
  CloseEventWindow(program, event);
}

void OnFeedbackMailClick(Program& program, const Event& event) {
  ShowContactAndClose(program, event, kMailMessage, feedback_mail_address);
}

}  // namespace ime
