#pragma once
// Dropping files and folders from a file manager onto the main window: the
// window itself, the list and thumbnail views and the empty page's frame
// (ids 2001 to 2009) take drops. The window layer hands over local paths
// (file URLs decoded, names of any length); they are handled once the drop
// has returned, so the file manager is never kept waiting by a dialog.
// Window thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/SHostWnd.h"

class CFileDropTarget : public IDropTarget {
public:
    using Handler = std::function<void(const std::vector<std::wstring>& paths)>;
    // `context` outlives the deferred call or cancels it by going first.
    CFileDropTarget(QObject& context, Handler handler)
        : m_context(context), m_handler(std::move(handler)) {}

    void OnDropPaths(const std::vector<std::wstring>& paths) override;

private:
    QObject& m_context;
    Handler m_handler;
};

// Registers `target` for the window's controls that take drops; answers how
// many were registered. When even the window's own root cannot take drops,
// says so in a message box and the window works on without drops.
int RegisterFileDropTargets(SHostWnd& host, const std::shared_ptr<IDropTarget>& target);
