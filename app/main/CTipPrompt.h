#pragma once
// The window's questions and notices through the tip dialog: title "提示",
// buttons "确定" / "取消". Window thread only (the dialog is modal).

#include <string>

class SHostWnd;

// Shows the tip modally over owner and answers the dialog's result
// (1 OK, 2 cancel, 8 closed).
int AskTip(SHostWnd* owner, const std::wstring& tip, const std::wstring& describe = {});
