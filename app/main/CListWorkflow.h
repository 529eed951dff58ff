#pragma once
// The main window's add and run operations over its own list workers: the
// file and folder pickers and the drops add through the list operations and
// show the report text in the tip dialog; the batch run is CBatchRunner's.
// Made with the window (before it is created, so that the drop targets can
// be registered then); it does nothing until the window's workers exist.
//
// Window thread only. The window and the service module outlive it.

#include <memory>
#include <string>
#include <vector>

#include "app/main/CBatchRunner.h"
#include "app/main/IListWorkflow.h"

class IMainWindowParts;
class IDropTarget;
class IServiceExport;

class CListWorkflow : public IListWorkflow {
public:
    CListWorkflow(IMainWindowParts& window, IServiceExport& service);
    ~CListWorkflow() override;

    void RegisterDropTargets(SHostWnd& host) override;
    void PickFiles() override;
    void PickFolders() override;
    void StartRequested() override { m_runner.StartRequested(); }
    bool ExportOne(int index) override { return m_runner.ExportOne(index); }
    void OnImageDone(int index) override { m_runner.OnImageDone(index); }
    void OnRunDone(int count) override { m_runner.OnRunDone(count); }

    // Files and folders dropped, or handed over on the command line or by a
    // later copy: added in order, then reported as a drop is.
    void AddPaths(const std::vector<std::wstring>& paths) override;

    CBatchRunner& Runner() { return m_runner; }

private:
    void Report(const std::wstring& text);

    IMainWindowParts& m_window;
    CBatchRunner m_runner;
    std::shared_ptr<IDropTarget> m_dropTarget;
};
