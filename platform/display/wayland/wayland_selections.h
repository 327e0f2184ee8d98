// The clipboard and the primary selection on Wayland: the compositor tells
// which program offers what, and text goes through a pipe straight between
// the programs. We read what others offer with bounded time and memory,
// and serve what we offer without ever waiting for the reader.
#pragma once

#include <poll.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct wl_data_device;
struct wl_data_device_manager;
struct wl_data_offer;
struct wl_data_source;
struct wl_seat;
struct zwp_primary_selection_device_manager_v1;
struct zwp_primary_selection_device_v1;
struct zwp_primary_selection_offer_v1;
struct zwp_primary_selection_source_v1;

namespace display::wayland {

enum class Selection { Clipboard, Primary };

class Selections {
public:
    // Waits once for the compositor or the given descriptors, at most
    // timeoutMs, handling what the compositor sends meanwhile (the window
    // keeps answering). Returns false once the connection is lost.
    using Wait = std::function<bool(std::vector<pollfd>& descriptors, int timeoutMs)>;
    using Clock = std::function<int64_t()>;

    Selections(wl_data_device_manager* clipboard, zwp_primary_selection_device_manager_v1* primary, Wait wait,
               Clock clock);
    ~Selections();
    Selections(const Selections&) = delete;
    Selections& operator=(const Selections&) = delete;

    void attachSeat(wl_seat* seat);
    void detachSeat();

    // serial: of the input event that led to the copy; compositors refuse
    // a selection set without one.
    void own(Selection which, std::string_view utf8, uint32_t serial);
    std::optional<std::string> read(Selection which, size_t maxBytes);

    // Pipes of programs reading from us: watched for room to write.
    void addWritableWatches(std::vector<pollfd>& descriptors) const;
    void serveReaders(const std::vector<pollfd>& descriptors);

    struct Offer;
    struct Source;
    struct Device;

private:
    struct Reader;
    std::optional<std::string> receive(Offer& offer, size_t maxBytes);
    void dropStaleReaders();

    wl_data_device_manager* m_clipboardManager;
    zwp_primary_selection_device_manager_v1* m_primaryManager;
    Wait m_wait;
    Clock m_clock;
    std::unique_ptr<Device> m_clipboard;
    std::unique_ptr<Device> m_primary;
    std::vector<std::unique_ptr<Reader>> m_readers;
};

}  // namespace display::wayland
