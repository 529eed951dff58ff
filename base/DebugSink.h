#pragma once
// The one place debug text goes. By default it is written to standard error
// (as UTF-8) when the environment variable KESTRUNE_DEBUG is set, and dropped
// otherwise. A test may install a capture that receives every piece instead.
// Thread-safe: any thread may write; pieces are never interleaved mid-piece.

#include <functional>
#include <string>

using DebugCapture = std::function<void(const std::wstring& piece)>;

// Installs a capture (an empty function restores the default sink). Returns
// the previous capture. The capture runs under the sink's lock: it must not
// write debug text itself.
DebugCapture SetDebugCapture(DebugCapture capture);

void WriteDebugText(const std::wstring& piece);
