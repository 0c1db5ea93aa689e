#pragma once
// The shell's "open" request: a link ("mailto:...", "https://...") or a document is handed to the
// user's default handler (QDesktopServices, that is xdg-open on a desktop). Nothing is shown on
// failure; the result only tells success (> 32) from failure (<= 32).
#include <QString>
#include <cstdint>

class QWidget;

namespace sys {

constexpr int32_t ShellOpened = 42;
constexpr int32_t ShellFileNotFound = 2;
constexpr int32_t ShellNoHandler = 31;

// verb: "Open" (any case) or empty, anything else fails with ShellNoHandler. file: a link with a
// scheme, or a document path (relative ones resolve against directory, else the current folder).
// parameters and showCmd do not apply to documents and links and are not used; owner is only the
// window on whose behalf the request is made.
int32_t ShellExecuteA(QWidget* owner, const QString& verb, const QString& file,
                      const QString& parameters, const QString& directory, int32_t showCmd);

} // namespace sys
