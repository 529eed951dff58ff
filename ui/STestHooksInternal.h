#pragma once
// The installed test hooks, read by the dialog and menu code.
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class SHostDialog;

namespace stest {
const std::function<void(SHostDialog&)>& ModalResponder();
const std::function<int(const std::vector<std::pair<int, QString>>&)>& MenuHook();
}  // namespace stest
