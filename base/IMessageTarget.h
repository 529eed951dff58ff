#pragma once
// The window a worker reports to. Workers never touch widgets: they reach the
// window only through messages with an id, a wParam and an lParam.
//
// Threads: SendMessage may be called from any thread. It blocks until the
// receiver has handled the message on its own thread (a call on that thread is
// direct), so anything wParam or lParam points to only has to live until the
// call returns. A receiver that is gone drops the message and returns 0.

#include <cstdint>

namespace kmsg {
// Message ids the workers send to the main window (WM_USER + 6 .. + 12).
constexpr unsigned ItemLoaded =
    1030;  // wParam: const std::wstring* srcPath; lParam: 1 loaded, 0 failed
constexpr unsigned EventDone = 1031;  // wParam: result (batch: success count); lParam: event kind
constexpr unsigned ImageDone = 1032;  // wParam: index of the image just processed; lParam: 0
constexpr unsigned PreviewReady = 1033;  // wParam: const std::wstring* srcPath; lParam: 0
constexpr unsigned SizeKnown = 1034;   // wParam: entry index; lParam: size in bytes, -1 = no output
constexpr unsigned AutoUpdate = 1035;  // start-up's own request for the update check
constexpr unsigned ErrorText = 1036;   // wParam: const wchar_t* text owned by the sender; lParam: 0
// wParam: index of an image the batch could not write (its row stays and is
// marked failed); lParam: const wchar_t* reason owned by the sender.
constexpr unsigned ItemFailed = 1037;
}  // namespace kmsg

class IMessageTarget {
public:
    virtual ~IMessageTarget() = default;
    virtual std::intptr_t SendMessage(unsigned msg, std::uintptr_t wParam,
                                      std::intptr_t lParam) = 0;
};
