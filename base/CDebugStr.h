#pragma once
// Debug lines: printf-style wide formatting ("%ls" for wide strings), written
// to the debug sink (base/DebugSink.h) followed by "\r\n". Any thread.

class CDebugStr {
public:
    static void DebugPrint(const wchar_t* fmt, ...);
};
