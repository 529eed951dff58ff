#pragma once
// The list's add and run operations that the main window's controls start:
// the file and folder pickers, the drop targets, the batch run and the
// export of one entry, with the run's progress and end. Built with the
// list's workers; without one, those controls do nothing. Window thread only.

#include <string>
#include <vector>

class SHostWnd;

class IListWorkflow {
public:
    virtual ~IListWorkflow() = default;
    // Registers the window's drop targets (when the window is created).
    virtual void RegisterDropTargets(SHostWnd& host) = 0;
    virtual void PickFiles() = 0;
    virtual void PickFolders() = 0;
    // The start button.
    virtual void StartRequested() = 0;
    // A row's export button; false for a negative index.
    virtual bool ExportOne(int index) = 0;
    // Message 1032: the run finished image `index`.
    virtual void OnImageDone(int index) = 0;
    // Message 1031 of a run: the run is over with `count` images done; the
    // progress dialog closes and the result is shown.
    virtual void OnRunDone(int count) = 0;
    // Files and folders given on the command line or handed over by a later
    // copy: added as a drop is, with its report.
    virtual void AddPaths(const std::vector<std::wstring>& /*paths*/) {}
};
