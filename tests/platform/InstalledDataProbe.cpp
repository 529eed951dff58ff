// Prints which data files a program at this place reads: the product settings
// file and the image library's policy folder (empty when none), and the
// update address it would use.
//   platform_installed_probe

#include <cstdio>

#include "base/Text.h"
#include "engine/MagickSetup.h"
#include "platform/ProductSettings.h"

int main() {
    PrepareProcessForImages();
    StartImageLibrary();
    std::printf("settings=%s\npolicy=%s\nupdate=%s\n", Unicode2Utf8(ProductSettingsFile()).c_str(),
                MagickPolicyDir().c_str(), Unicode2Utf8(ProductSetting("update.url")).c_str());
    return 0;
}
