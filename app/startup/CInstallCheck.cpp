#include "app/startup/CInstallCheck.h"

#include "batch/ui/SDlgTip.h"
#include "platform/CAppPath.h"
#include "platform/DesktopOpen.h"
#include "platform/FileSystem.h"
#include "platform/ProductSettings.h"
#include "platform/SettingKeys.h"

bool CInstallCheck::Run(SHostWnd* owner) {
    if (PathExists(CAppPath::GetConfigFile())) return true;
    SDlgTip tip(L"提示", L"当前软件文件损坏！", L"请重新下载并安装。", L"", L"", L"确定", L"取消");
    if (tip.DoModal(owner) == swm::IdOk) {
        const std::wstring page = ProductSetting(settingkey::kWebsite);
        if (!page.empty()) OpenInDesktop(page);
    }
    return false;
}
