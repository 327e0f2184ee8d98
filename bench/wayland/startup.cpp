// Measures a program's start-up on a wlroots compositor as a person sees it:
// from exec to the first output frame in which a pixel of its window shows
// the gallery's grey, and its peak resident memory. The window must appear
// at the layout's top-left corner (the benchmark's sway configuration puts
// it there). Usage:
//   wayland-startup RUNS PROGRAM [ARGS...]
// Prints the median start-up in milliseconds and the median peak memory in
// kilobytes. The pixel is copied from the screen only when the compositor
// has drawn into it (screen copy with damage), so that looking costs the
// program under test no processor time; the moment is the one the
// compositor gives for the frame that showed it.
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "wlr-screencopy-unstable-v1-client.h"

namespace {

// A pixel of the grey below the gallery's close button, in logical pixels.
constexpr int kLookX = 520, kLookY = 410;
constexpr uint32_t kGrey = 0xC0C0C0;
constexpr double kShowLimitMs = 10000;

wl_shm* g_shm = nullptr;
wl_output* g_output = nullptr;
zwlr_screencopy_manager_v1* g_copier = nullptr;

double nowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

void onGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    const std::string is = interface;
    if (is == wl_shm_interface.name)
        g_shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (is == wl_output_interface.name && !g_output)
        g_output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
    else if (is == zwlr_screencopy_manager_v1_interface.name)
        g_copier = static_cast<zwlr_screencopy_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, 2));
}
void onGlobalRemoved(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener{onGlobal, onGlobalRemoved};

// One copy of the pixel: asked, given a buffer, and then ready or failed.
struct Copy {
    uint32_t format = 0, width = 0, height = 0, stride = 0;
    bool described = false, ready = false, failed = false;
    double shownAtMs = 0;
};

void onBuffer(void* data, zwlr_screencopy_frame_v1*, uint32_t format, uint32_t width, uint32_t height,
              uint32_t stride) {
    auto* copy = static_cast<Copy*>(data);
    *copy = Copy{format, width, height, stride, true};
}
void onFlags(void*, zwlr_screencopy_frame_v1*, uint32_t) {}
void onReady(void* data, zwlr_screencopy_frame_v1*, uint32_t secondsHigh, uint32_t secondsLow,
             uint32_t nanoseconds) {
    auto* copy = static_cast<Copy*>(data);
    copy->ready = true;
    const double seconds = (static_cast<uint64_t>(secondsHigh) << 32 | secondsLow);
    copy->shownAtMs = seconds * 1000.0 + nanoseconds / 1e6;
}
void onFailed(void* data, zwlr_screencopy_frame_v1*) {
    static_cast<Copy*>(data)->failed = true;
}
void onDamage(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t, uint32_t) {}
const zwlr_screencopy_frame_v1_listener frameListener{onBuffer, onFlags, onReady, onFailed, onDamage};

class PixelWatch {
public:
    explicit PixelWatch(wl_display* display) : m_display(display) {}

    // Waits for the next frame that draws the pixel (the first call takes
    // the pixel as it is); returns its colour and when it was shown, or
    // false when the compositor failed or went away.
    bool next(bool withDamage, uint32_t& colour, double& shownAtMs) {
        Copy copy;
        zwlr_screencopy_frame_v1* frame =
            zwlr_screencopy_manager_v1_capture_output_region(g_copier, 0, g_output, kLookX, kLookY, 1, 1);
        zwlr_screencopy_frame_v1_add_listener(frame, &frameListener, &copy);
        while (!copy.described && !copy.failed)
            if (wl_display_dispatch(m_display) < 0) return false;
        if (copy.failed || !ensureBuffer(copy)) return false;
        if (withDamage)
            zwlr_screencopy_frame_v1_copy_with_damage(frame, m_buffer);
        else
            zwlr_screencopy_frame_v1_copy(frame, m_buffer);
        while (!copy.ready && !copy.failed)
            if (wl_display_dispatch(m_display) < 0) return false;
        zwlr_screencopy_frame_v1_destroy(frame);
        if (copy.failed) return false;
        colour = m_pixels[0] & 0xFFFFFF;
        shownAtMs = copy.shownAtMs;
        return true;
    }

private:
    bool ensureBuffer(const Copy& copy) {
        if (m_buffer) return true;
        m_bytes = static_cast<size_t>(copy.stride) * copy.height;
        const int fd = memfd_create("pixel", MFD_CLOEXEC);
        if (fd < 0 || ftruncate(fd, static_cast<off_t>(m_bytes)) != 0) return false;
        m_pixels = static_cast<uint32_t*>(mmap(nullptr, m_bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
        wl_shm_pool* pool = wl_shm_create_pool(g_shm, fd, static_cast<int32_t>(m_bytes));
        m_buffer = wl_shm_pool_create_buffer(pool, 0, static_cast<int32_t>(copy.width),
                                             static_cast<int32_t>(copy.height),
                                             static_cast<int32_t>(copy.stride), copy.format);
        wl_shm_pool_destroy(pool);
        close(fd);
        return true;
    }

    wl_display* m_display;
    wl_buffer* m_buffer = nullptr;
    uint32_t* m_pixels = nullptr;
    size_t m_bytes = 0;
};

struct Sample {
    double ms = 0;
    long kilobytes = 0;
    bool shown = false;
};

// Asks the compositor to close the program's window, as a person would, and
// collects its peak memory.
void closeAndReap(pid_t child, rusage& usage) {
    const std::string close = "swaymsg -q '[pid=" + std::to_string(child) + "] kill'";
    if (std::system(close.c_str()) != 0) kill(child, SIGTERM);
    int status = 0;
    const double deadline = nowMs() + 5000;
    while (wait4(child, &status, WNOHANG, &usage) == 0) {
        if (nowMs() > deadline) {
            std::fprintf(stderr, "wayland-startup: the program did not close when asked; killed\n");
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            return;
        }
        usleep(1000);
    }
}

Sample measure(wl_display* display, PixelWatch& watch, char** argv) {
    Sample sample;
    uint32_t colour = 0;
    double shownAt = 0;
    // The pixel must not already be grey: the last run's window is gone.
    if (!watch.next(false, colour, shownAt) || colour == kGrey) {
        std::fprintf(stderr, "wayland-startup: the screen already shows grey there\n");
        return sample;
    }
    const double start = nowMs();
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[0], argv);
        _exit(127);
    }
    while (nowMs() - start < kShowLimitMs) {
        if (!watch.next(true, colour, shownAt)) break;
        if (colour == kGrey) {
            sample.shown = true;
            sample.ms = shownAt - start;
            break;
        }
    }
    if (!sample.shown)
        std::fprintf(stderr, "wayland-startup: %s showed no first frame within the limit\n", argv[0]);
    rusage usage{};
    closeAndReap(child, usage);
    sample.kilobytes = usage.ru_maxrss;
    wl_display_roundtrip(display);
    usleep(50000);
    return sample;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: wayland-startup RUNS PROGRAM [ARGS...]\n");
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "wayland-startup: no Wayland compositor\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    wl_display_roundtrip(display);
    if (!g_shm || !g_output || !g_copier) {
        std::fprintf(stderr, "wayland-startup: the compositor offers no screen copy\n");
        return 1;
    }
    PixelWatch watch(display);
    const int runs = std::max(1, std::atoi(argv[1]));
    std::vector<double> times;
    std::vector<long> memory;
    for (int i = 0; i < runs; ++i) {
        const Sample s = measure(display, watch, argv + 2);
        if (!s.shown) continue;
        times.push_back(s.ms);
        memory.push_back(s.kilobytes);
    }
    wl_display_disconnect(display);
    if (times.empty()) return 1;
    std::sort(times.begin(), times.end());
    std::sort(memory.begin(), memory.end());
    std::printf("%.1f ms %ld kB\n", times[times.size() / 2], memory[memory.size() / 2]);
    return 0;
}
