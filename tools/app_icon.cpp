// gallery-icon DIR: writes the default application icon, drawn for each size
// a desktop's icon theme asks for, as DIR/<N>x<N>/gallery.png.
#include "platform/gdi/app_icon.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/gdi/png.h"

namespace {

// Eight sizes in ascending order; main stops at the first size that fails, so a failure leaves the
// smaller sizes written and none of the larger ones.
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

bool writeIcon(const std::filesystem::path& root, int size) {
    const std::filesystem::path folder = root / (std::to_string(size) + "x" + std::to_string(size));
    std::error_code made;
    // The error_code overload reports a failure in made instead of throwing, and a folder that
    // already exists is not an error.
    std::filesystem::create_directories(folder, made);
    if (made) {
        std::fprintf(stderr, "gallery-icon: cannot make %s: %s\n", folder.c_str(), made.message().c_str());
        return false;
    }
    std::string error;
    if (!gdi::writePngWithAlpha(gdi::drawApplicationIcon(size), (folder / "gallery.png").string(), error)) {
        std::fprintf(stderr, "gallery-icon: %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gallery-icon DIR\n");
        return 2;
    }
    for (int size : kSizes)
        if (!writeIcon(argv[1], size)) return 1;
    return 0;
}
