#pragma once
// The guard that keeps workers off the widgets. Every object of the window
// layer (controls, host windows, dialogs, adapters) belongs to the window
// thread; a worker reaches it only through a host window's SendMessage or
// PostMessage. In builds with thread checks (KESTRUNE_THREAD_CHECKS, on
// unless switched off) a call from any other thread prints the object's class
// and name and the function, then aborts, so the mistake shows in the first
// test that makes it instead of as a rare crash at a user's.

#include <QString>
#include <typeinfo>

class QObject;

// Aborts when the calling thread is not the window thread. `what` names the
// object (its class and layout name are added for a QObject).
void SCheckWindowThread(const QObject* object, const char* function);
void SCheckWindowThread(const QString& what, const char* function);
// For objects that are not QObjects (adapters): names the dynamic type.
void SCheckWindowThread(const std::type_info& type, const char* function);

// True on the window thread (the thread of the application object), and
// before any application object exists.
bool SOnWindowThread();

#ifdef KESTRUNE_THREAD_CHECKS
#define S_ASSERT_WINDOW_THREAD(object) SCheckWindowThread((object), __func__)
#define S_ASSERT_WINDOW_THREAD_TYPE(type) SCheckWindowThread((type), __func__)
#else
#define S_ASSERT_WINDOW_THREAD(object) ((void)0)
#define S_ASSERT_WINDOW_THREAD_TYPE(type) ((void)0)
#endif
