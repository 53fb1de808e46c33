// The candidate lookup of the bar: the code of 编码标签 looked up in
// dictionary_text, its numbered candidates shown in 选字标签 and paged.
#pragma once

namespace ime {

struct Program;

// page_request 0: a new lookup; 1: next page, or previous page with backwards 1.
void LookupCandidates(Program& program, int page_request, int backwards);

}  // namespace ime
