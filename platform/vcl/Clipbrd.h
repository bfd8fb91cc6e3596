// The clipboard as the program asks after it.
#pragma once

namespace vcl {
// True when the clipboard holds text (the paste command's enabled state).
bool ClipboardHasText();
}  // namespace vcl
