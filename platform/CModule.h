#pragma once
// A loaded shared library (dlopen), unloaded when the object goes away.
// Functions taken from it must not be used after that. Move-only.

#include <string>

class CModule {
public:
    CModule() = default;
    ~CModule();
    CModule(CModule&& other) noexcept;
    CModule& operator=(CModule&& other) noexcept;
    CModule(const CModule&) = delete;
    CModule& operator=(const CModule&) = delete;

    // Loads by file name (searched the usual way) or path; unloads any module
    // held before. False with error() set on failure.
    bool Load(const std::wstring& name);
    void Unload();
    bool IsLoaded() const { return m_handle != nullptr; }

    // The address of an exported symbol, or nullptr (error() says why).
    void* Symbol(const char* name);
    template <class F>
    F Function(const char* name) {
        return reinterpret_cast<F>(Symbol(name));
    }

    const std::wstring& error() const { return m_error; }

private:
    void* m_handle = nullptr;
    std::wstring m_error;
};
