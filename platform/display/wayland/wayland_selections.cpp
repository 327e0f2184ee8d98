/*
 * Carries the clipboard and the primary selection over Wayland. attachSeat makes one Device per
 * manager that exists. Each Device keeps the offers the compositor announces, the offer that holds
 * the selection, and a Source while the program owns it. read answers from the program's own text
 * when it has a Source. Otherwise receive asks the owner through a pipe and polls through m_wait,
 * which lets compositor events run meanwhile, under two deadlines. When another client pastes our
 * text, serve turns each request into a non-blocking Reader. The caller adds those to its poll
 * through addWritableWatches and hands the results to serveReaders, which writes the text out and
 * drops readers that have finished or stalled.
 */
#include "platform/display/wayland/wayland_selections.h"

#include <fcntl.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "primary-selection-unstable-v1-client.h"

namespace display::wayland {

namespace {

// How long an owner may take to begin its answer, and how long a whole
// transfer may take, before we give up rather than freeze the program.
constexpr int64_t answerTimeoutMs = 1000;
constexpr int64_t transferTimeoutMs = 10000;
// Without a limit from the caller a paste still stops here: an owner that
// writes without end must not fill the memory.
constexpr size_t largestText = 64 * 1024 * 1024;
// A reader that stops taking our text is forgotten, and no more than this
// many are served at once.
constexpr int64_t staleReaderMs = 5000;
// serve closes the descriptor of any request beyond this many, so that requester reads nothing.
constexpr size_t mostReaders = 32;

// Text types, best first. Programs of the X11 world offer the last ones.
constexpr std::array<const char*, 5> textTypes{"text/plain;charset=utf-8", "UTF8_STRING", "text/plain",
                                               "TEXT", "STRING"};

// The comparison is exact and case-sensitive, so "text/plain;charset=UTF-8" is not taken as a text
// type.
bool isTextType(const char* mime) {
    return std::any_of(textTypes.begin(), textTypes.end(),
                       [&](const char* type) { return std::strcmp(type, mime) == 0; });
}

}  // namespace

// proxy is a wl_data_offer for the clipboard and a zwp_primary_selection_offer_v1 otherwise, and
// which decides how it is destroyed. types gathers only text types as the owner lists them.
struct Selections::Offer {
    Selection which;
    void* proxy = nullptr;
    std::vector<std::string> types;
    // An owner that let a request of ours go unanswered is not asked again.
    bool silent = false;

    ~Offer() {
        if (which == Selection::Clipboard)
            wl_data_offer_destroy(static_cast<wl_data_offer*>(proxy));
        else
            zwp_primary_selection_offer_v1_destroy(static_cast<zwp_primary_selection_offer_v1*>(proxy));
    }
    // Ranks by textTypes, not by the owner's order: an offer of "STRING" then "UTF8_STRING" yields
    // "UTF8_STRING". The pointer stays valid only as long as the offer.
    const std::string* bestType() const {
        for (const char* type : textTypes)
            for (const std::string& offered : types)
                if (offered == type) return &offered;
        return nullptr;
    }
};

struct Selections::Source {
    Selection which;
    void* proxy = nullptr;
    // Shared with every Reader, so a paste already under way keeps its text after the Source is
    // cancelled or replaced.
    std::shared_ptr<const std::string> text;

    ~Source() {
        if (which == Selection::Clipboard)
            wl_data_source_destroy(static_cast<wl_data_source*>(proxy));
        else
            zwp_primary_selection_source_v1_destroy(static_cast<zwp_primary_selection_source_v1*>(proxy));
    }
};

struct Selections::Reader {
    int fd = -1;
    std::shared_ptr<const std::string> text;
    // The bytes written so far; the reader is finished once this reaches the text's size.
    size_t sent = 0;
    // The clock time of the last write that made progress, or of creation. dropStaleReaders judges
    // by it.
    int64_t lastProgress = 0;
    ~Reader() { close(fd); }
};

// Owns every offer and the source of one selection. Its destructor frees them before releasing the
// device proxy they came through.
struct Selections::Device {
    Selections* owner = nullptr;
    Selection which;
    void* proxy = nullptr;
    std::vector<std::unique_ptr<Offer>> announced;
    std::unique_ptr<Offer> current;
    std::unique_ptr<Source> source;

    ~Device() {
        source.reset();
        current.reset();
        announced.clear();
        if (!proxy) return;
        if (which == Selection::Clipboard)
            wl_data_device_release(static_cast<wl_data_device*>(proxy));
        else
            zwp_primary_selection_device_v1_destroy(static_cast<zwp_primary_selection_device_v1*>(proxy));
    }

    // The compositor names an offer before it says what it is for.
    void announce(void* offerProxy);
    void select(void* offerProxy);
    // Erasing the entry destroys the Offer and, with it, its proxy.
    void forget(void* offerProxy) {
        std::erase_if(announced, [&](const auto& offer) { return offer->proxy == offerProxy; });
    }
    void serve(const char* mime, int fd);
};

namespace {

using Device = Selections::Device;
using Offer = Selections::Offer;

void offerType(void* data, void*, const char* mime) {
    auto* offer = static_cast<Offer*>(data);
    // At most five types are kept per offer, whatever the owner sends. A repeated type counts
    // toward that limit.
    if (isTextType(mime) && offer->types.size() < textTypes.size()) offer->types.emplace_back(mime);
}

void clipboardOfferType(void* data, wl_data_offer*, const char* mime) {
    offerType(data, nullptr, mime);
}
// Also serves as the action handler: both events are ignored.
void clipboardOfferActions(void*, wl_data_offer*, uint32_t) {}
const wl_data_offer_listener clipboardOfferListener{clipboardOfferType, clipboardOfferActions,
                                                    clipboardOfferActions};

void primaryOfferType(void* data, zwp_primary_selection_offer_v1*, const char* mime) {
    offerType(data, nullptr, mime);
}
const zwp_primary_selection_offer_v1_listener primaryOfferListener{primaryOfferType};

void clipboardDataOffer(void* data, wl_data_device*, wl_data_offer* offer) {
    static_cast<Device*>(data)->announce(offer);
}
// Dragging and dropping is not taken: offers that come with it go at once.
void clipboardEnter(void* data, wl_data_device*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t,
                    wl_data_offer* offer) {
    // The drag offer is destroyed at once, since nothing here handles drags.
    if (offer) static_cast<Device*>(data)->forget(offer);
}
void clipboardLeave(void*, wl_data_device*) {}
void clipboardMotion(void*, wl_data_device*, uint32_t, wl_fixed_t, wl_fixed_t) {}
void clipboardDrop(void*, wl_data_device*) {}
// A null offer means nobody holds the selection; select then clears current.
void clipboardSelection(void* data, wl_data_device*, wl_data_offer* offer) {
    static_cast<Device*>(data)->select(offer);
}
const wl_data_device_listener clipboardDeviceListener{clipboardDataOffer, clipboardEnter, clipboardLeave,
                                                      clipboardMotion,    clipboardDrop,  clipboardSelection};

void primaryDataOffer(void* data, zwp_primary_selection_device_v1*, zwp_primary_selection_offer_v1* offer) {
    static_cast<Device*>(data)->announce(offer);
}
void primarySelection(void* data, zwp_primary_selection_device_v1*, zwp_primary_selection_offer_v1* offer) {
    static_cast<Device*>(data)->select(offer);
}
const zwp_primary_selection_device_v1_listener primaryDeviceListener{primaryDataOffer, primarySelection};

void clipboardTarget(void*, wl_data_source*, const char*) {}
void clipboardSend(void* data, wl_data_source*, const char* mime, int32_t fd) {
    static_cast<Device*>(data)->serve(mime, fd);
}
// Another client took the selection. Dropping the Source destroys its proxy, while running readers
// keep their shared text.
void clipboardCancelled(void* data, wl_data_source*) {
    static_cast<Device*>(data)->source.reset();
}
// Used for both the drop-performed and the finished events.
void clipboardDropPerformed(void*, wl_data_source*) {}
void clipboardAction(void*, wl_data_source*, uint32_t) {}
const wl_data_source_listener clipboardSourceListener{clipboardTarget,        clipboardSend,
                                                      clipboardCancelled,     clipboardDropPerformed,
                                                      clipboardDropPerformed, clipboardAction};

void primarySend(void* data, zwp_primary_selection_source_v1*, const char* mime, int32_t fd) {
    static_cast<Device*>(data)->serve(mime, fd);
}
void primaryCancelled(void* data, zwp_primary_selection_source_v1*) {
    static_cast<Device*>(data)->source.reset();
}
const zwp_primary_selection_source_v1_listener primarySourceListener{primarySend, primaryCancelled};

}  // namespace

void Selections::Device::announce(void* offerProxy) {
    // The listener gets the raw Offer pointer. Moving the unique_ptr into announced keeps that
    // address, so later type events still reach it.
    auto offer = std::make_unique<Offer>();
    offer->which = which;
    offer->proxy = offerProxy;
    if (which == Selection::Clipboard)
        wl_data_offer_add_listener(static_cast<wl_data_offer*>(offerProxy), &clipboardOfferListener,
                                   offer.get());
    else
        zwp_primary_selection_offer_v1_add_listener(static_cast<zwp_primary_selection_offer_v1*>(offerProxy),
                                                    &primaryOfferListener, offer.get());
    announced.push_back(std::move(offer));
}

// The offer now holds the selection; the one before it, and any other
// announced on the way, are of no more use.
void Selections::Device::select(void* offerProxy) {
    // The previous offer is destroyed first. If offerProxy matches nothing, or is null, current
    // stays empty. The moved-from entries are then cleared along with the rest.
    current.reset();
    for (auto& offer : announced)
        if (offer->proxy == offerProxy) current = std::move(offer);
    announced.clear();
}

void Selections::Device::serve(const char* mime, int fd) {
    if (!source || !isTextType(mime) || owner->m_readers.size() >= mostReaders) {
        close(fd);
        return;
    }
    // Non-blocking, so serveReaders' writes never stall the event loop when the requester's pipe
    // is full.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    auto reader = std::make_unique<Reader>();
    reader->fd = fd;
    reader->text = source->text;
    reader->lastProgress = owner->m_clock();
    owner->m_readers.push_back(std::move(reader));
}

// Either manager may be null; the matching selection then has no Device, and own and read do
// nothing for it. m_clock is in milliseconds, as the timeouts show.
Selections::Selections(wl_data_device_manager* clipboard, zwp_primary_selection_device_manager_v1* primary,
                       Wait wait, Clock clock)
    : m_clipboardManager(clipboard),
      m_primaryManager(primary),
      m_wait(std::move(wait)),
      m_clock(std::move(clock)) {}

Selections::~Selections() {
    detachSeat();
}

void Selections::attachSeat(wl_seat* seat) {
    // Replacing the seat first drops the old devices, along with any offers and owned Source.
    detachSeat();
    if (m_clipboardManager) {
        m_clipboard = std::make_unique<Device>();
        m_clipboard->owner = this;
        m_clipboard->which = Selection::Clipboard;
        auto* device = wl_data_device_manager_get_data_device(m_clipboardManager, seat);
        m_clipboard->proxy = device;
        wl_data_device_add_listener(device, &clipboardDeviceListener, m_clipboard.get());
    }
    if (m_primaryManager) {
        m_primary = std::make_unique<Device>();
        m_primary->owner = this;
        m_primary->which = Selection::Primary;
        auto* device = zwp_primary_selection_device_manager_v1_get_device(m_primaryManager, seat);
        m_primary->proxy = device;
        zwp_primary_selection_device_v1_add_listener(device, &primaryDeviceListener, m_primary.get());
    }
}

void Selections::detachSeat() {
    m_clipboard.reset();
    m_primary.reset();
}

void Selections::own(Selection which, std::string_view utf8, uint32_t serial) {
    Device* device = which == Selection::Clipboard ? m_clipboard.get() : m_primary.get();
    if (!device) return;
    auto source = std::make_unique<Source>();
    source->which = which;
    source->text = std::make_shared<const std::string>(utf8);
    if (which == Selection::Clipboard) {
        auto* proxy = wl_data_device_manager_create_data_source(m_clipboardManager);
        source->proxy = proxy;
        // The listener's data is the Device, so that send and cancel events reach device->source.
        wl_data_source_add_listener(proxy, &clipboardSourceListener, device);
        // The same text is offered under all five type names.
        for (const char* type : textTypes) wl_data_source_offer(proxy, type);
        wl_data_device_set_selection(static_cast<wl_data_device*>(device->proxy), proxy, serial);
    } else {
        auto* proxy = zwp_primary_selection_device_manager_v1_create_source(m_primaryManager);
        source->proxy = proxy;
        zwp_primary_selection_source_v1_add_listener(proxy, &primarySourceListener, device);
        for (const char* type : textTypes) zwp_primary_selection_source_v1_offer(proxy, type);
        zwp_primary_selection_device_v1_set_selection(
            static_cast<zwp_primary_selection_device_v1*>(device->proxy), proxy, serial);
    }
    // The new source's selection has already been set by now; replacing the old Source destroys
    // its proxy.
    device->source = std::move(source);
}

std::optional<std::string> Selections::read(Selection which, size_t maxBytes) {
    Device* device = which == Selection::Clipboard ? m_clipboard.get() : m_primary.get();
    if (!device) return std::nullopt;
    // Our own text needs no trip through the compositor, which would have us
    // write into a pipe that we ourselves must read.
    if (device->source) return device->source->text->substr(0, maxBytes);
    // nullopt when nothing is selected, when the owner went silent before, or when it offers no
    // text type.
    if (!device->current || device->current->silent || !device->current->bestType()) return std::nullopt;
    return receive(*device->current, maxBytes);
}

std::optional<std::string> Selections::receive(Offer& offer, size_t maxBytes) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return std::nullopt;
    const std::string type = *offer.bestType();
    if (offer.which == Selection::Clipboard)
        wl_data_offer_receive(static_cast<wl_data_offer*>(offer.proxy), type.c_str(), fds[1]);
    else
        zwp_primary_selection_offer_v1_receive(static_cast<zwp_primary_selection_offer_v1*>(offer.proxy),
                                               type.c_str(), fds[1]);
    // Only the owner holds the write end from here on, so its closing shows up as end of file.
    close(fds[1]);
    // The offer may go away while we wait: the compositor's events are
    // handled meanwhile. The pipe stays ours.
    void* const asked = offer.proxy;
    // An unlimited request (SIZE_MAX) stops at 64 MiB.
    const size_t limit = std::min(maxBytes, largestText);
    const int64_t start = m_clock();
    std::string text;
    bool ended = false, answered = false;
    while (!ended && text.size() < limit) {
        // Both deadlines count from the start: a first byte at 800 ms still leaves the transfer
        // ending at 10 000 ms, not 800 + 10 000.
        const int64_t deadline = start + (answered ? transferTimeoutMs : answerTimeoutMs);
        const int64_t left = deadline - m_clock();
        if (left <= 0) break;
        std::vector<pollfd> descriptors{{fds[0], POLLIN, 0}};
        // When m_wait fails the read stops; a poll that returns without input only goes round to
        // check the deadline again.
        if (!m_wait(descriptors, static_cast<int>(left))) break;
        if (descriptors[0].revents == 0) continue;
        char chunk[65536];
        const size_t room = std::min(sizeof chunk, limit - text.size());
        const ssize_t got = ::read(fds[0], chunk, room);
        if (got > 0) {
            answered = true;
            text.append(chunk, static_cast<size_t>(got));
        } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            ended = true;
        }
    }
    close(fds[0]);
    // A timeout returns nothing, even if some bytes arrived.
    if (ended || text.size() >= limit) return text;
    // Silence: this owner is not asked again while it holds the selection.
    for (Device* device : {m_clipboard.get(), m_primary.get()})
        if (device && device->current && device->current->proxy == asked && !answered)
            device->current->silent = true;
    return std::nullopt;
}

void Selections::addWritableWatches(std::vector<pollfd>& descriptors) const {
    // One POLLOUT entry per reader; the caller polls them and passes the result to serveReaders.
    for (const auto& reader : m_readers) descriptors.push_back({reader->fd, POLLOUT, 0});
}

void Selections::serveReaders(const std::vector<pollfd>& descriptors) {
    // Readers are matched by descriptor. An error or hang-up also sets revents, so the write is
    // tried, fails, and the reader is marked done.
    for (const pollfd& ready : descriptors) {
        if (ready.revents == 0) continue;
        for (auto& reader : m_readers) {
            if (reader->fd != ready.fd) continue;
            const std::string& text = *reader->text;
            const ssize_t written = write(reader->fd, text.data() + reader->sent, text.size() - reader->sent);
            if (written > 0) {
                reader->sent += static_cast<size_t>(written);
                reader->lastProgress = m_clock();
            } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
                reader->sent = text.size();  // the reader went away
            }
        }
    }
    // Erasing a finished Reader closes its descriptor, which gives the pasting client end of file.
    std::erase_if(m_readers, [](const auto& reader) { return reader->sent >= reader->text->size(); });
    dropStaleReaders();
}

void Selections::dropStaleReaders() {
    const int64_t now = m_clock();
    // More than 5000 ms without progress drops the reader: lastProgress 1000 and now 6001 is
    // stale, 6000 is not.
    std::erase_if(m_readers, [&](const auto& reader) { return now - reader->lastProgress > staleReaderMs; });
}

}  // namespace display::wayland
