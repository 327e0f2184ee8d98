// The least a Wayland program does to show a window like the gallery's: a
// toplevel of the same size that commits one full shared-memory buffer of
// the gallery's grey, then waits until the compositor closes it. The
// yardstick for the gallery's start-up on Wayland, as minimal-window is on
// X11.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstring>

#include "xdg-shell-client.h"

namespace {

// The gallery's client size; with 4 bytes per XRGB8888 pixel, a row is 538 × 4 = 2152 bytes and
// the whole buffer is 538 × 429 × 4 = 923208 bytes.
constexpr int kWidth = 538, kHeight = 429;

wl_compositor* g_compositor = nullptr;
wl_shm* g_shm = nullptr;
xdg_wm_base* g_wmBase = nullptr;
bool g_configured = false;
bool g_closed = false;

// Binds compositor version 4, shm and xdg_wm_base version 1; every other interface is ignored.
void onGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        g_compositor =
            static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        g_shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        g_wmBase = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
}
void onGlobalRemoved(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener{onGlobal, onGlobalRemoved};

// The compositor pings to check the client is alive, so this answers with the same serial.
void onPing(void*, xdg_wm_base* base, uint32_t serial) {
    xdg_wm_base_pong(base, serial);
}
const xdg_wm_base_listener wmBaseListener{onPing};

wl_surface* g_surface = nullptr;

// Every acknowledgement takes effect with a commit; the first one goes with
// the picture.
void onConfigure(void*, xdg_surface* surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    if (g_configured) wl_surface_commit(g_surface);
    g_configured = true;
}
const xdg_surface_listener surfaceListener{onConfigure};

// Suggested sizes are ignored, so the window keeps its buffer's fixed size.
void onToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
void onClose(void*, xdg_toplevel*) {
    g_closed = true;
}
const xdg_toplevel_listener toplevelListener{onToplevelConfigure, onClose};

// Fills a memfd-backed shared mapping with grey and wraps it in a buffer; returns nullptr if
// memfd_create, ftruncate or mmap fails.
wl_buffer* greyBuffer() {
    const size_t bytes = static_cast<size_t>(kWidth) * kHeight * 4;
    const int fd = memfd_create("bare-window", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0) return nullptr;
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) return nullptr;
    auto* pixels = static_cast<uint32_t*>(memory);
    // Sets R, G and B to 0xC0 each; the top byte is unused in XRGB8888.
    for (size_t i = 0; i < bytes / 4; ++i) pixels[i] = 0xC0C0C0;
    wl_shm_pool* pool = wl_shm_create_pool(g_shm, fd, static_cast<int32_t>(bytes));
    wl_buffer* buffer =
        wl_shm_pool_create_buffer(pool, 0, kWidth, kHeight, kWidth * 4, WL_SHM_FORMAT_XRGB8888);
    // The pool and its descriptor can go once the buffer exists; the buffer still refers to the
    // same memory.
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return 1;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    wl_display_roundtrip(display);
    // Exits with 1 unless the first roundtrip announced a compositor, shm and wm_base.
    if (!g_compositor || !g_shm || !g_wmBase) return 1;
    xdg_wm_base_add_listener(g_wmBase, &wmBaseListener, nullptr);
    wl_surface* surface = wl_compositor_create_surface(g_compositor);
    g_surface = surface;
    xdg_surface* xdgSurface = xdg_wm_base_get_xdg_surface(g_wmBase, surface);
    xdg_surface_add_listener(xdgSurface, &surfaceListener, nullptr);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdgSurface);
    xdg_toplevel_add_listener(toplevel, &toplevelListener, nullptr);
    xdg_toplevel_set_title(toplevel, "Test");
    xdg_toplevel_set_app_id(toplevel, "bare-window");
    // Under xdg-shell, this commit without a buffer asks for the first configure; a buffer may be
    // attached only after that configure is acknowledged.
    wl_surface_commit(surface);
    // Stops once onConfigure has run, or when dispatch fails.
    while (!g_configured && wl_display_dispatch(display) >= 0) {
    }
    wl_surface_attach(surface, greyBuffer(), 0, 0);
    wl_surface_damage_buffer(surface, 0, 0, kWidth, kHeight);
    // Carries both the first acknowledgement and the grey picture in one commit.
    wl_surface_commit(surface);
    // Keeps answering pings and configures until the toplevel is closed or the connection fails.
    while (!g_closed && wl_display_dispatch(display) >= 0) {
    }
    wl_display_disconnect(display);
    return 0;
}
