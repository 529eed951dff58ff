/*
 * Formats one debug line into a local buffer, then writes the text and "\r\n" to the debug sink as
 * two separate pieces.
 */
#include "base/CDebugStr.h"

#include <cstdarg>

#include "base/CBufferDynamic.h"
#include "base/DebugSink.h"

void CDebugStr::DebugPrint(const wchar_t* fmt, ...) {
    CBufferDynamic buffer(CBufferDynamic::kDefaultCapacity);
    va_list args;
    va_start(args, fmt);
    buffer.vassignFormat(fmt, args);
    va_end(args);
    WriteDebugText(buffer.c_str());
    WriteDebugText(L"\r\n");
}
