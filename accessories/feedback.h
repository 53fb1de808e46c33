// The feedback window 给我建议: a text that invites reports and suggestions and
// four buttons, each giving one way of reaching the makers.
#pragma once

#include "platform/window_toolkit.h"

namespace ime {

struct Program;

// The contacts the buttons give. They reach no one: a number no telephone has,
// an instant-messaging number no account can have (they never begin with 0),
// and the example domains kept for documentation.
inline constexpr const char feedback_sms_number[] = "00000000000";
inline constexpr const char feedback_im_number[] = "00000000";
inline constexpr const char feedback_page_address[] = "https://example.com/sorvane/feedback";
inline constexpr const char feedback_mail_address[] = "feedback@example.org";

// Three lines, each indented by four blanks, short enough that all of them show
// in the window's label: the first takes two lines of it, the second two, the
// third one, and the label holds six.
inline constexpr const char kFeedbackText[] =
    "    感谢使用本软件！发现错误或有建议请告诉我们，我们将据此改进。可通过以下方式提出：\r\n"
    "    1.发短信  2.QQ留言  3.在主页上留言  4.发电子邮件\r\n"
    "    请选择其中一种方式。";

// The message texts before the contact.
inline constexpr const char kSmsMessage[] = "我的短信联系电话：";
inline constexpr const char kImMessage[] = "我的QQ：";
inline constexpr const char kMailMessage[] = "我的电子邮箱：";

// Opens the window modally, owned by the bar; returns when it has closed.
void OnFeedbackMenuClick(Program& program, const Event& event);
void OnFeedbackSmsClick(Program& program, const Event& event);
void OnFeedbackImClick(Program& program, const Event& event);
void OnFeedbackHomepageClick(Program& program, const Event& event);
void OnFeedbackMailClick(Program& program, const Event& event);

}  // namespace ime
