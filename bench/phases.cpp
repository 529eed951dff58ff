// Where the time of one batch image goes: CPU milliseconds of each step the
// batch runs for an entry (load, output name + working copy, compression),
// measured on the same core kestrune-cli uses. Built and run by phases.sh.
//
//   phases SCRATCH-FOLDER IMAGE...

#include <cstdio>
#include <ctime>
#include <string>

#include "base/Text.h"
#include "batch/BuildItem.h"
#include "batch/OutputPath.h"
#include "engine/CImgProcessor.h"
#include "engine/FormatTables.h"
#include "engine/ItemLoader.h"
#include "engine/MagickSetup.h"
#include "model/CImgItemList.h"

namespace {

double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    PrepareProcessForImages();  // before any thread (README, "Process settings")
    if (argc < 3) {
        std::fputs("usage: phases SCRATCH-FOLDER IMAGE...\n", stderr);
        return 2;
    }
    if (!StartImageLibrary()) {
        std::fprintf(stderr, "phases: %s\n", Unicode2Utf8(ImageLibraryError()).c_str());
        return 1;
    }
    FillFormatIdByExt();
    const std::wstring scratch = Utf82Unicode(argv[1]) + L"/";
    std::printf("file\tload_ms\tworkcopy_ms\tcompress_ms\n");
    for (int i = 2; i < argc; ++i) {
        CImgItemList list;
        list.Add(BuildItem(Utf82Unicode(argv[i]), scratch));
        CImgProcessor processor;
        processor.itemList = &list;
        ImgSettings settings;
        settings.operation = Operation::Zip;
        settings.outputDir = scratch + L"out";

        ImgItem entry = list.At(0);
        double t = CpuMs();
        // As kestrune-cli loads: the header, else the full load.
        const bool loaded = LoadItemInfo(entry) || LoadItem(entry, nullptr);
        list.SetAt(0, entry);
        const double load = CpuMs() - t;
        if (!loaded) {
            std::printf("%s\tfailed\t\t\n", argv[i]);
            continue;
        }
        t = CpuMs();
        const std::wstring out = MakeOutputPath(entry, settings);
        WorkCopy work = processor.MakeWorkCopy(entry);
        const double workCopy = CpuMs() - t;
        t = CpuMs();
        (void)processor.Compress(entry, settings, work, out, 0);
        const double compress = CpuMs() - t;
        std::printf("%s\t%.0f\t%.0f\t%.0f\n", argv[i], load, workCopy, compress);
    }
    return 0;
}
