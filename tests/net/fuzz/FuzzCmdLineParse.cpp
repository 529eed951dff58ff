/*
 * Passes each libFuzzer input to the command-line parse check and always returns 0.
 */
#include "tests/net/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::CmdLineParseInput(data, size);
    return 0;
}
