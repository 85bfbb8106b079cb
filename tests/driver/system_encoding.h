// The encoding of the system's text, which each test program tells as its system does, apart from the code
// under test: the Linux tests read all text as UTF-8, the Windows tests by the ANSI code page.
#pragma once

namespace vok {

enum class Encoding { kAscii, kUtf8, kCodePage932 };

/// Whether the system's text is in the encoding; ASCII is in every one.
bool SystemTextIsIn(Encoding encoding);

}  // namespace vok
