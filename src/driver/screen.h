// All that the driver asks of the program around it. The Windows shell, the terminal program and the tests
// each define these functions. The worker thread calls them; `PrintToScreen` may come from any thread.
#pragma once

#include <string_view>

namespace vok {

/// Appends text. Each '\n' finishes a line, and a line may be built by several calls.
void PrintToScreen(std::string_view text);

/// Adds an empty line and makes it the one that `RewriteProgressLine` replaces.
void ReserveProgressLine();
/// Replaces the reserved line by `line`, which is one whole line with its '\n'.
void RewriteProgressLine(std::string_view line);

/// The number under test, its progress, or "IDLE".
void ShowProgressTitle(std::string_view text);

enum : int { kStatusWorking = 0, kStatusIdle = 1 };
void SetStatusIcon(int status);
void FlashStatusIcon(int seconds);
/// Tries again to add the notification-area icon. Called while `gTrayAddFailed` is set.
void AddTrayIconAgain();

/// The one-number mode is over, and the process is to end with this code once the worker has ended.
/// The call must return; the worker then ends without another line of text.
void RequestExit(int exit_code);

}  // namespace vok
