// Prints which data files a program at this place reads: the product settings
// file and the image library's policy folder (empty when none).
//   platform_installed_probe

#include <cstdio>

#include "base/Text.h"
#include "engine/MagickSetup.h"
#include "platform/ProductSettings.h"

int main() {
    PrepareProcessForImages();
    StartImageLibrary();
    std::printf("settings=%s\npolicy=%s\n", Unicode2Utf8(ProductSettingsFile()).c_str(),
                MagickPolicyDir().c_str());
    return 0;
}
