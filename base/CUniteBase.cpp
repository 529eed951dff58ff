/*
 * Holds CUniteBase's error and response slots. Every setter goes through FormatIntoSlot, which
 * counts the formatted length on a throwaway memory stream, grows the slot to fit, then writes
 * with a bound. The upper- and lower-case methods share the same two slots and differ only in the
 * function name their fallback text carries.
 */
#include "base/CUniteBase.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>

void FormatIntoSlot(CBufferDynamic& slot, const wchar_t* functionName, const wchar_t* fmt,
                    va_list args) {
    // Step 1: count the characters (the stream grows as needed).
    va_list counting;
    // args is copied for each pass, because a va_list can be consumed only once.
    va_copy(counting, args);
    wchar_t* text = nullptr;
    size_t size = 0;
    int count = -1;
    if (FILE* stream = open_wmemstream(&text, &size)) {
        count = vfwprintf(stream, fmt, counting);
        fclose(stream);
    }
    va_end(counting);
    free(text);
    if (count < 0) {
        slot.assignFormat(L"Err:_vsctprintf,%ls", functionName);
        return;
    }
    // Step 2: the bounded write into the slot.
    wchar_t* block = slot.reserve(static_cast<uint32_t>(count));
    va_list writing;
    va_copy(writing, args);
    // reserve(count) leaves the capacity above count, so the output and its NUL fit; for example,
    // a count of 300 grows a 260 block to 520. The old contents are not cleared first.
    const int written = vswprintf(block, slot.capacity(), fmt, writing);
    va_end(writing);
    if (written < 0) slot.assignFormat(L"Err:_stprintf_s,%ls,%d", functionName, written);
}

CUniteBase::CUniteBase() = default;
CUniteBase::~CUniteBase() = default;

void CUniteBase::initMembers() {}

void CUniteBase::setLastError(const wchar_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    FormatIntoSlot(m_lastError, L"CUniteBase::setLastError", fmt, args);
    va_end(args);
}

const wchar_t* CUniteBase::getLastError() { return m_lastError.c_str(); }

// Index 0 always exists, since the slot's capacity is at least 1.
void CUniteBase::clearLastError() { m_lastError.data()[0] = L'\0'; }

void CUniteBase::setResponse(const wchar_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    FormatIntoSlot(m_response, L"CUniteBase::setResponse", fmt, args);
    va_end(args);
}

const wchar_t* CUniteBase::getResponse() { return m_response.c_str(); }

void CUniteBase::clearResponse() { m_response.data()[0] = L'\0'; }

void CUniteBase::SetLastError(const wchar_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    FormatIntoSlot(m_lastError, L"CUniteBase::SetLastError", fmt, args);
    va_end(args);
}

const wchar_t* CUniteBase::GetLastErrorText() { return getLastError(); }

void CUniteBase::ClearLastError() { clearLastError(); }

void CUniteBase::SetResponse(const wchar_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    FormatIntoSlot(m_response, L"CUniteBase::SetResponse", fmt, args);
    va_end(args);
}

const wchar_t* CUniteBase::GetResponse() { return getResponse(); }

void CUniteBase::ClearResponse() { clearResponse(); }
