#include "app/main/CFileDropTarget.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>

void CFileDropTarget::OnDropPaths(const std::vector<std::wstring>& paths) {
    if (paths.empty() || !m_handler) return;
    QTimer::singleShot(0, &m_context, [handler = m_handler, paths] { handler(paths); });
}

int RegisterFileDropTargets(SHostWnd& host, const std::shared_ptr<IDropTarget>& target) {
    // The whole window: a drop anywhere on it reaches the nearest control
    // that takes drops, at worst the root.
    if (!host.RegisterDragDrop(host.GetRoot(), target)) {
        QMessageBox::warning(nullptr, QCoreApplication::translate("window", "提示"),
                             QCoreApplication::translate("window", "Error:主窗口无法注册拖拽"));
        return 0;
    }
    int registered = 1;
    for (const char* name : {"lv_test1", "tv_thumb"})
        registered +=
            host.RegisterDragDrop(host.FindChildByName(QString::fromLatin1(name)), target) ? 1 : 0;
    // The empty page's frame and its pictures; ids that do not exist are skipped.
    for (int id = 2001; id <= 2009; ++id)
        registered += host.RegisterDragDrop(host.FindChildByID(id), target) ? 1 : 0;
    return registered;
}
