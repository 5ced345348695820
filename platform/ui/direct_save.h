#pragma once
// X11's direct-save protocol (XdndDirectSave0) on the receiving side: the
// source proposes a file name on a property of its drag window; the receiver
// writes there the file URI where the file is to go and asks for the
// XdndDirectSave0 target; the source saves the file and answers "S" (saved),
// "F" (failed: send the data instead) or "E" (error). Main thread only.

#include <functional>
#include <string>

namespace zephon::ui {

inline constexpr const char* kDirectSaveTarget = "XdndDirectSave0";

// The name the source proposes; empty when it proposes none.
std::string DirectSaveProposedName(void* dragContext);
// Tells the source where to save.
bool DirectSaveSetTarget(void* dragContext, const std::string& fileUri);
// Asks the source to save; answered is called once, on the main thread,
// with the source's answer ('S', 'F', 'E', or 0 for an empty one).
void DirectSaveRequest(void* gtkWidget, void* dragContext, unsigned time, std::function<void(char)> answered);

}  // namespace zephon::ui
