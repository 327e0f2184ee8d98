// The program's entry on a real display.
#include <ft2build.h>
#include FT_MODULE_H

#include <cstdio>
#include <string>
#include <vector>

#include "platform/accessibility/bridge.h"
#include "platform/display/x11_display.h"
#include "platform/framework/afxwin.h"
#include "platform/gdi/app_icon.h"
#include "platform/gdi/font.h"
#include "platform/user/window_manager.h"

#ifdef GALLERY_FREETYPE_LINKED_IN
// The module classes FreeType's own list of modules names (its
// config/ftmodule.h). A driver's class begins with the module class, which
// is all that adding a module reads.
extern "C" {
extern const FT_Module_Class tt_driver_class;
extern const FT_Module_Class sfnt_module_class;
extern const FT_Module_Class ft_raster1_renderer_class;
}

namespace {

// Where the program links FreeType statically, it can set up just the modules
// its stock fonts need, TrueType files drawn in monochrome, instead of the
// twenty FreeType was built with: each module left out is code that start-up
// does not touch.
void addTrueTypeModules(FT_LibraryRec_* library) {
    FT_Add_Module(library, &sfnt_module_class);
    FT_Add_Module(library, &tt_driver_class);
    FT_Add_Module(library, &ft_raster1_renderer_class);
}

}  // namespace
#endif

namespace {

// Window managers pick the size nearest to what they show: the title bar's
// and the task bar's small icons, a window switcher's larger ones.
// Smallest first.
std::vector<display::Bitmap> applicationIcons() {
    std::vector<display::Bitmap> icons;
    for (const int size : {16, 32, 48, 64}) icons.push_back(gdi::drawApplicationIcon(size));
    return icons;
}

}  // namespace

int main(int, char** argv) {
    std::string error;
    auto display = display::openX11Display(error, applicationIcons());
    if (!display) {
        std::fprintf(stderr, "gallery: %s\n", error.c_str());
        return 1;
    }
    user::WindowManager windowManager(*display);
    user::Context current(windowManager);
#ifdef GALLERY_FREETYPE_LINKED_IN
    gdi::useFontModules(addTrueTypeModules);
#endif
    accessibility::follow(*display);
    // An X11 launcher hands over no show command, so the default one applies.
    const int code = AfxWinMain(SW_SHOWDEFAULT, argv[0]);
    accessibility::stop();
    // The loop also ends when the display went away; the back end has said
    // why on stderr, and that is a failure, not a normal end.
    if (!windowManager.quitPosted()) return 1;
    return code;
}
