#pragma once
// What the main window's add and run helpers need of it, so that none of them
// includes the window's class: the window itself (owner of their dialogs),
// its list, its settings record, its list workers and its loading overlay.
//
// Window thread only. The window implements it and outlives every helper it
// hands itself to; Workers and Loading are null until it has initialised.

class CImgItemList;
class CListWorkers;
class CLoadingOverlay;
class SHostWnd;
struct ImgSettings;

class IMainWindowParts {
public:
    virtual SHostWnd& Host() = 0;
    virtual CImgItemList& List() = 0;
    virtual ImgSettings& Settings() = 0;
    virtual CListWorkers* Workers() const = 0;
    virtual CLoadingOverlay* Loading() const = 0;

protected:
    ~IMainWindowParts() = default;
};
