/*
 * Checks that config.ini exists in the data folder. Without it, shows a modal tip, opens the
 * product web page from the settings when OK is chosen, and answers false.
 */
#include "app/startup/CInstallCheck.h"

#include "base/Tr.h"
#include "batch/ui/SDlgTip.h"
#include "platform/CAppPath.h"
#include "platform/DesktopOpen.h"
#include "platform/FileSystem.h"
#include "platform/ProductSettings.h"
#include "platform/SettingKeys.h"

bool CInstallCheck::Run(SHostWnd* owner) {
    if (PathExists(CAppPath::GetConfigFile())) return true;
    SDlgTip tip(TrText("window", "提示"), TrText("window", "当前软件文件损坏！"),
                TrText("window", "请重新下载并安装。"), L"", L"", TrText("window", "确定"),
                TrText("window", "取消"));
    if (tip.DoModal(owner) == swm::IdOk) {
        const std::wstring page = ProductSetting(settingkey::kWebsite);
        // An empty website setting opens nothing; the answer stays false.
        if (!page.empty()) OpenInDesktop(page);
    }
    return false;
}
