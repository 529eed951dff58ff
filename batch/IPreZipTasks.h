#pragma once
// What the main window needs of the size estimator: its task list kept in
// step with the file list. The estimator implements it; tests use a stub.
// Window thread only.

#include <string>

struct ImgItem;

class IPreZipTasks {
public:
    virtual ~IPreZipTasks() = default;
    // One task per list entry, in list order.
    virtual void AddTask(const ImgItem& item) = 0;
    virtual void RemoveTask(int index) = 0;
    // The first task whose source path equals `srcPath`.
    virtual void RemoveTaskByPath(const std::wstring& srcPath) = 0;
    // Stops the walk and drops every task.
    virtual void Clear() = 0;
};
