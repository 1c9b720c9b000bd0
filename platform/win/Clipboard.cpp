// platform/win/Clipboard.cpp
// Clipboard text through QGuiApplication's clipboard.
#include "platform/win/Clipboard.h"

#include "platform/gdi/QtRuntime.h"
#include "platform/win/WindowRecords.h"

#include <QClipboard>
#include <QGuiApplication>

namespace win {

// Starts the Qt runtime first, because the clipboard comes from QGuiApplication. The explicit
// length keeps embedded zero bytes.
void SetClipboardText(const std::string& AText) {
    detail::RequireMainThread();
    gdi::EnsureQtRuntime();
    if (QClipboard* C = QGuiApplication::clipboard())
        C->setText(QString::fromUtf8(AText.data(), qsizetype(AText.size())));
}

// Gives an empty string when Qt has no clipboard object. Qt's text comes back as UTF-8.
std::string GetClipboardText() {
    detail::RequireMainThread();
    gdi::EnsureQtRuntime();
    const QClipboard* C = QGuiApplication::clipboard();
    return C ? C->text().toStdString() : std::string();
}

} // namespace win
