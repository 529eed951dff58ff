// Stands in for a window killed during its batch: journals its reservations
// as the window does, finishes one image, leaves one name reserved and never
// written and one written in part, and is killed.
//   batch_killed_window JOURNAL_FOLDER OUTPUT_FOLDER
// Prints each output path on its own line, then "killed".

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>

#include "base/Text.h"
#include "batch/CBatchJournal.h"
#include "model/Naming.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    CBatchJournal journal;
    if (!journal.Open(Utf82Unicode(argv[1]))) return 3;
    // As the window's run worker reserves: inside a scope journalling its names.
    const ReservationHook hook = CBatchJournal::OpenHook();
    ReservationScope reservations(hook);
    const std::wstring out = Utf82Unicode(argv[2]);
    const auto reserve = [&](const wchar_t* name) {
        const std::wstring path =
            MakeUniqueOutputPath(out + name, OutputNaming::WithSuffix, Operation::Zip);
        std::printf("%s\n", Unicode2Utf8(path).c_str());
        return Unicode2Utf8(path);
    };
    std::ofstream(reserve(L"finished.jpg"), std::ios::binary) << "a whole picture";
    ReleaseReservations();  // as the batch does once an image is finished
    reserve(L"reserved-never-written.jpg");
    std::ofstream(reserve(L"half-written.jpg"), std::ios::binary) << "half a pic";
    std::printf("killed\n");
    std::fflush(stdout);
    std::raise(SIGKILL);
    return 0;
}
