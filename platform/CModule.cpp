/*
 * Wraps a dlopen handle with move-only ownership. Load replaces any held library, Symbol looks up
 * exports, and destruction or move-assignment closes the old handle. Each failure leaves a
 * readable reason in the error text.
 */
#include "platform/CModule.h"

#include <dlfcn.h>

#include <utility>

#include "base/Text.h"

CModule::~CModule() { Unload(); }

CModule::CModule(CModule&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_error(std::move(other.m_error)) {}

// Self-assignment is skipped, since unloading first would close the very handle that is about to
// be kept.
CModule& CModule::operator=(CModule&& other) noexcept {
    if (this != &other) {
        Unload();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_error = std::move(other.m_error);
    }
    return *this;
}

bool CModule::Load(const std::wstring& name) {
    Unload();
    m_error.clear();
    std::string bytes;
    if (!Unicode2Utf8(name, bytes) || bytes.empty()) {
        m_error = L"invalid module name";
        return false;
    }
    m_handle = dlopen(bytes.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* reason = dlerror();
        m_error = reason ? Acsi2WideByte(reason) : L"cannot load module";
        if (m_error.empty()) m_error = L"cannot load module";
        return false;
    }
    return true;
}

void CModule::Unload() {
    if (m_handle) dlclose(m_handle);
    m_handle = nullptr;
}

void* CModule::Symbol(const char* name) {
    if (!m_handle) {
        m_error = L"no module loaded";
        return nullptr;
    }
    // Clears any earlier error, so dlerror afterwards reports only this lookup. A symbol may
    // resolve to nullptr, so the address alone cannot signal failure.
    dlerror();
    void* address = dlsym(m_handle, name);
    if (const char* reason = dlerror()) {
        m_error = Acsi2WideByte(reason);
        if (m_error.empty()) m_error = L"symbol not found";
        return nullptr;
    }
    return address;
}
