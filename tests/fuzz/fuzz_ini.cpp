// The UTF-16LE INI reader and writer over any file content.

#include "base/Text.h"
#include "platform/ProfileIni.h"
#include "tests/fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const exts[] = {"ini"};
    // There is only one extension, so the first byte chooses nothing; the rest of the input
    // becomes the INI file's content.
    const std::wstring path = Utf82Unicode(WriteFuzzFile(data, size, exts, 1));
    for (const wchar_t* section : {L"Setting", L"", L"a"}) {
        // Real, empty and unknown sections and keys are read; the results are discarded, because
        // only crashes and hangs matter here.
        for (const wchar_t* key : {L"level", L"OutPath", L"", L"k"})
            (void)ReadProfileString(path, section, key, L"d", 260);
    }
    (void)WriteProfileString(path, L"Setting", L"level", L"5");
    (void)ReadProfileString(path, L"Setting", L"level", L"", 260);
    return 0;
}
