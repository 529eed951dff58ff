/*
 * Runs the script carried by a WM_COPYDATA request in the advertising bar or in the sign-in
 * dialog, according to the request's type.
 */
#include "app/main/CScriptHandOver.h"

#include <string>

#include "app/main/MainWndPorts.h"
#include "base/ScriptRequest.h"
#include "ui/SCopyData.h"

std::intptr_t CScriptHandOver::OnCopyData(std::intptr_t lParam) {
    const auto* copy = reinterpret_cast<const SCopyData*>(lParam);
    // Any record whose size is not exactly a ScriptRequest is rejected before its fields are read.
    if (!copy || copy->size != sizeof(ScriptRequest) || !copy->data) return 1;
    const auto* request = static_cast<const ScriptRequest*>(copy->data);
    // A null script pointer becomes an empty script.
    const std::wstring script = request->script ? request->script : L"";
    if (request->type == kScriptInAdvertising && m_advert) m_advert->RunScript(script);
    if (request->type == kScriptInSignIn && m_account) m_account->RunScriptInSignIn(script);
    return 1;
}
