#include "platform/framework/main/program.h"

#include <ft2build.h>
#include FT_MODULE_H

#include "platform/accessibility/bridge.h"
#include "platform/framework/afxwin.h"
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

int runProgram(display::Display& display, const char* executableName) {
    user::WindowManager windowManager(display);
    user::Context current(windowManager);
#ifdef GALLERY_FREETYPE_LINKED_IN
    gdi::useFontModules(addTrueTypeModules);
#endif
    accessibility::follow(display);
    // A desktop launcher hands over no show command, so the default one
    // applies.
    const int code = AfxWinMain(SW_SHOWDEFAULT, executableName);
    accessibility::stop();
    // The loop also ends when the display went away; the back end has said
    // why on stderr, and that is a failure, not a normal end.
    if (!windowManager.quitPosted()) return 1;
    return code;
}
