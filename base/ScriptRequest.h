#pragma once
// The record that asks the main window to run script in one of its web views,
// sent in-process as the data of a WM_COPYDATA message (data id 0). The
// window recognises it by its size: exactly sizeof(ScriptRequest) bytes.

#include <cstdint>

struct ScriptRequest {
    int32_t type = -1;                // kScriptInAdvertising or kScriptInSignIn; -1 unset
    char16_t reserved[260] = {};      // zeroed by every sender
    const wchar_t* script = nullptr;  // owned by the sender until the send returns
};

inline constexpr int32_t kScriptInAdvertising = 5;
inline constexpr int32_t kScriptInSignIn = 20000;
