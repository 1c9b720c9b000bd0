// platform/win/Clipboard.h
// Plain-text clipboard, shared with the desktop through Qt's clipboard in every back end.
#pragma once
#include <string>

namespace win {

// UTF-8 text; line breaks pass through as they are.
void SetClipboardText(const std::string& AText);
// Empty when the clipboard holds no text.
std::string GetClipboardText();

} // namespace win
