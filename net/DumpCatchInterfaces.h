#pragma once
// The interfaces between the program and a crash-capture module: the module
// exports getBLLDumpCatchMgrExportInterface, which returns its manager; the
// manager's first operation returns the registration interface, whose first
// operation registers an observer for the life of the process.
//
// A catcher on Linux runs in a crashed process, where only async-signal-safe
// work is allowed, so observers are notified in a separate reporter process:
// the catcher passes each registered observer's name to it, and the reporter
// creates the observer of that name and calls notify with the report text.
// An observer without a name is kept but cannot be notified.

inline constexpr char kDumpCatchExportName[] = "getBLLDumpCatchMgrExportInterface";

class CDumpCatchObserverBase {
public:
    virtual ~CDumpCatchObserverBase() = default;
    // Called with the report text (NUL-terminated, in the locale's character
    // set); exceptionInfo is the catcher's own record and may be null.
    virtual int notify(void* exceptionInfo, const char* reportText) = 0;
    // The name under which the reporter program re-creates this observer
    // (short ASCII, static storage), or null.
    virtual const char* observerName() const { return nullptr; }
};

class CDumpCatchNotifyExInterface {
public:
    virtual void addObserver(CDumpCatchObserverBase* observer) = 0;

protected:
    ~CDumpCatchNotifyExInterface() = default;
};

class CDumpCatchMgrInterface {
public:
    virtual CDumpCatchNotifyExInterface* notifyInterface() = 0;

protected:
    ~CDumpCatchMgrInterface() = default;
};

using GetDumpCatchMgrFn = CDumpCatchMgrInterface* (*)();
