#pragma once
// A base class giving an object two wide-text slots: the last error and the
// response. Formats follow standard C wide printf ("%ls" for a wide string,
// "%s" for a narrow one). A complete text is always passed as an argument,
// never as the format: SetLastError(L"%ls", text.c_str()).
//
// When formatting fails the slot receives a fixed text instead, e.g.
// "Err:_vsctprintf,CUniteBase::setLastError" when the length cannot be
// counted, or "Err:_stprintf_s,CUniteBase::setLastError,-1" when the bounded
// write fails.
//
// Not thread-safe: an object is used by one thread at a time.

#include <cstdarg>

#include "base/CBufferDynamic.h"

class CUniteBase {
public:
    CUniteBase();
    virtual ~CUniteBase();
    CUniteBase(const CUniteBase&) = delete;
    CUniteBase& operator=(const CUniteBase&) = delete;

    virtual void initMembers();
    virtual void setLastError(const wchar_t* fmt, ...);
    virtual const wchar_t* getLastError();
    virtual void clearLastError();
    virtual void setResponse(const wchar_t* fmt, ...);
    virtual const wchar_t* getResponse();
    virtual void clearResponse();
    virtual void SetLastError(const wchar_t* fmt, ...);
    virtual const wchar_t* GetLastErrorText();
    virtual void ClearLastError();
    virtual void SetResponse(const wchar_t* fmt, ...);
    virtual const wchar_t* GetResponse();
    virtual void ClearResponse();

private:
    CBufferDynamic m_lastError{CBufferDynamic::kDefaultCapacity};
    CBufferDynamic m_response{CBufferDynamic::kDefaultCapacity};
};

// Formats into `slot` with the counting and bounded-write steps, falling back
// to the "Err:..." texts that name `functionName`. Exposed for the slots of
// derived classes.
void FormatIntoSlot(CBufferDynamic& slot, const wchar_t* functionName, const wchar_t* fmt,
                    va_list args);
