#include "platform/display/x11_selections.h"

#include <algorithm>
#include <array>

#include "platform/display/x11_text.h"

namespace display::x11 {

namespace {

// How long an owner may take to answer, and how long a large transfer may
// take in all, before we give up rather than freeze the program.
constexpr int64_t answerTimeoutMs = 1000;
constexpr int64_t transferTimeoutMs = 10000;
// A requestor that stops fetching pieces of a large answer is forgotten.
constexpr int64_t staleTransferMs = 5000;
// Even where the server takes bigger requests, large texts go in pieces so
// that one paste does not hold up the server for everyone.
constexpr size_t preferredPieceBytes = 256 * 1024;

struct XFreeDeleter {
    void operator()(unsigned char* data) const { XFree(data); }
};

}  // namespace

Selections::Selections(Connection& connection) : m_connection(connection) {
    ::Display* display = connection.get();
    // The selection traffic has a window of its own, so that it works before
    // the program's window exists and does not mix with its events.
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    m_window = WindowHandle(display, XCreateWindow(display, connection.root(), -10, -10, 1, 1, 0, 0,
                                                   InputOnly, CopyFromParent, CWEventMask, &attributes));
    std::array<const char*, 7> names{"TARGETS",           "TIMESTAMP",        "TEXT", "UTF8_STRING", "INCR",
                                     "GALLERY_SELECTION", "GALLERY_TIMESTAMP"};
    std::array<Atom, 7> atoms{};
    XInternAtoms(display, const_cast<char**>(names.data()), static_cast<int>(names.size()), False,
                 atoms.data());
    m_targets = atoms[0];
    m_timestamp = atoms[1];
    m_text = atoms[2];
    m_utf8String = atoms[3];
    m_incr = atoms[4];
    m_transferProperty = atoms[5];
    m_timestampProperty = atoms[6];

    long units = XExtendedMaxRequestSize(display);
    if (units == 0) units = XMaxRequestSize(display);
    // Room for the request's own header.
    const size_t requestBytes = static_cast<size_t>(units) * 4 - 1024;
    m_largestSingleTransfer = std::min(requestBytes, preferredPieceBytes);
}

// Ownership needs a real server time so that requests and clears can be
// ordered; appending nothing to a property of ours makes the server tell it.
Time Selections::serverTime() {
    ::Display* display = m_connection.get();
    const Window window = m_window.get();
    const Atom property = m_timestampProperty;
    XChangeProperty(display, window, property, XA_INTEGER, 32, PropModeAppend, nullptr, 0);
    const auto note = m_connection.waitFor(
        [window, property](const XEvent& event) {
            return event.type == PropertyNotify && event.xproperty.window == window &&
                   event.xproperty.atom == property;
        },
        answerTimeoutMs);
    return note ? note->xproperty.time : CurrentTime;
}

void Selections::own(Atom selection, std::string_view utf8) {
    ::Display* display = m_connection.get();
    const Time since = serverTime();
    XSetSelectionOwner(display, selection, m_window.get(), since);
    if (XGetSelectionOwner(display, selection) != m_window.get()) {
        m_owned.erase(selection);
        return;
    }
    m_owned[selection] = Owned{std::string(utf8), since};
}

bool Selections::handleEvent(const XEvent& event) {
    forgetStaleTransfers();
    switch (event.type) {
        case SelectionRequest:
            if (event.xselectionrequest.owner != m_window.get()) return false;
            answer(event.xselectionrequest);
            return true;
        case SelectionClear: {
            if (event.xselectionclear.window != m_window.get()) return false;
            const auto owned = m_owned.find(event.xselectionclear.selection);
            if (owned != m_owned.end() && event.xselectionclear.time >= owned->second.since)
                m_owned.erase(owned);
            return true;
        }
        case SelectionNotify:
            // An answer that came after we stopped waiting for it.
            if (event.xselection.requestor != m_window.get()) return false;
            XDeleteProperty(m_connection.get(), m_window.get(), m_transferProperty);
            return true;
        case PropertyNotify:
            if (event.xproperty.window == m_window.get()) return true;
            return event.xproperty.state == PropertyDelete && continueTransfer(event.xproperty);
        case DestroyNotify: {
            const Window gone = event.xdestroywindow.window;
            forgetTransfers([gone](const Transfer& t) { return t.requestor == gone; });
            return false;
        }
        default:
            return false;
    }
}

void Selections::answer(const XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = request.display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;
    // Clients from before the ICCCM leave the property out; the target
    // then names it.
    const Atom property = request.property == None ? request.target : request.property;
    const auto owned = m_owned.find(request.selection);
    const bool ours =
        owned != m_owned.end() && (request.time == CurrentTime || request.time >= owned->second.since);
    if (ours && convert(owned->second, request.requestor, request.target, property))
        reply.property = property;
    XSendEvent(m_connection.get(), request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(m_connection.get());
}

bool Selections::convert(const Owned& owned, Window requestor, Atom target, Atom property) {
    ::Display* display = m_connection.get();
    if (target == m_targets) {
        const std::array<Atom, 5> offered{m_targets, m_timestamp, m_utf8String, XA_STRING, m_text};
        XChangeProperty(display, requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered.data()),
                        static_cast<int>(offered.size()));
        return true;
    }
    if (target == m_timestamp) {
        const long since = static_cast<long>(owned.since);
        XChangeProperty(display, requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&since), 1);
        return true;
    }
    // TEXT leaves the encoding to us: the old one where it is enough.
    const bool asLatin1 = target == XA_STRING || (target == m_text && fitsLatin1(owned.utf8));
    if (asLatin1) {
        sendText(requestor, property, XA_STRING, latin1FromUtf8(owned.utf8));
        return true;
    }
    if (target == m_utf8String || target == m_text) {
        sendText(requestor, property, m_utf8String, owned.utf8);
        return true;
    }
    return false;
}

void Selections::sendText(Window requestor, Atom property, Atom type, std::string data) {
    ::Display* display = m_connection.get();
    if (data.size() <= m_largestSingleTransfer) {
        XChangeProperty(display, requestor, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
        return;
    }
    forgetTransfers([&](const Transfer& t) { return t.requestor == requestor && t.property == property; });
    // We must hear the requestor delete each piece, and hear if it goes away.
    XSelectInput(display, requestor, PropertyChangeMask | StructureNotifyMask);
    const long size = static_cast<long>(data.size());
    XChangeProperty(display, requestor, property, m_incr, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&size), 1);
    m_transfers.push_back(Transfer{requestor, property, type, std::move(data), 0, monotonicMs()});
}

bool Selections::continueTransfer(const XPropertyEvent& event) {
    const auto transfer = std::find_if(m_transfers.begin(), m_transfers.end(), [&](const Transfer& t) {
        return t.requestor == event.window && t.property == event.atom;
    });
    if (transfer == m_transfers.end()) return false;
    const size_t piece = std::min(m_largestSingleTransfer, transfer->data.size() - transfer->sent);
    XChangeProperty(m_connection.get(), transfer->requestor, transfer->property, transfer->type, 8,
                    PropModeReplace,
                    reinterpret_cast<const unsigned char*>(transfer->data.data() + transfer->sent),
                    static_cast<int>(piece));
    XFlush(m_connection.get());
    transfer->sent += piece;
    transfer->lastActivity = monotonicMs();
    // The empty piece that ends the transfer has just gone out.
    if (piece == 0) {
        const Window requestor = transfer->requestor;
        const Atom property = transfer->property;
        forgetTransfers(
            [&](const Transfer& t) { return t.requestor == requestor && t.property == property; });
    }
    return true;
}

void Selections::forgetTransfers(const std::function<bool(const Transfer&)>& which) {
    std::vector<Window> requestors;
    for (const Transfer& transfer : m_transfers)
        if (which(transfer)) requestors.push_back(transfer.requestor);
    std::erase_if(m_transfers, which);
    // Stop hearing about windows of other clients we no longer feed.
    for (Window requestor : requestors) {
        const bool stillFed = std::any_of(m_transfers.begin(), m_transfers.end(),
                                          [&](const Transfer& t) { return t.requestor == requestor; });
        if (!stillFed) XSelectInput(m_connection.get(), requestor, NoEventMask);
    }
}

void Selections::forgetStaleTransfers() {
    if (m_transfers.empty()) return;
    const int64_t now = monotonicMs();
    forgetTransfers([&](const Transfer& t) { return now - t.lastActivity > staleTransferMs; });
}

std::optional<std::string> Selections::read(Atom selection) {
    // Another program may have taken the selection over while its notice
    // still waits in the queue; our copy would then be stale.
    XEvent clear;
    while (!m_connection.lost() &&
           XCheckTypedWindowEvent(m_connection.get(), m_window.get(), SelectionClear, &clear))
        handleEvent(clear);
    const auto owned = m_owned.find(selection);
    if (owned != m_owned.end()) return owned->second.utf8;
    if (m_connection.lost() || XGetSelectionOwner(m_connection.get(), selection) == None) return std::nullopt;
    // Owners that know UTF-8 answer in it; older ones only in Latin-1. An
    // owner that did not answer at all is not asked twice.
    bool answered = false;
    auto text = requestText(selection, m_utf8String, answered);
    if (!text && answered) text = requestText(selection, XA_STRING, answered);
    return text;
}

std::optional<std::string> Selections::requestText(Atom selection, Atom target, bool& answered) {
    ::Display* display = m_connection.get();
    const Window window = m_window.get();
    XDeleteProperty(display, window, m_transferProperty);
    XConvertSelection(display, selection, target, m_transferProperty, window, CurrentTime);
    const auto reply = m_connection.waitFor(
        [window, selection, target](const XEvent& event) {
            return event.type == SelectionNotify && event.xselection.requestor == window &&
                   event.xselection.selection == selection && event.xselection.target == target;
        },
        answerTimeoutMs);
    answered = reply.has_value();
    if (!reply || reply->xselection.property == None) return std::nullopt;
    Atom type = None;
    auto data = takeProperty(type);
    if (data && type == m_incr) data = receivePieces(type);
    if (!data) return std::nullopt;
    if (type == m_utf8String) return data;
    if (type == XA_STRING) return utf8FromLatin1(*data);
    return std::nullopt;
}

// Taking the INCR property has told the owner to start; each piece is then
// announced by a new value of our property and fetched by deleting it, until
// an empty piece ends the text. A note may find the property already taken
// (we fetch eagerly), so only an existing empty property ends it.
std::optional<std::string> Selections::receivePieces(Atom& type) {
    const Window window = m_window.get();
    const Atom property = m_transferProperty;
    const int64_t giveUp = monotonicMs() + transferTimeoutMs;
    std::string text;
    type = None;
    for (;;) {
        const int64_t left = std::min(answerTimeoutMs, giveUp - monotonicMs());
        const auto note = m_connection.waitFor(
            [window, property](const XEvent& event) {
                return event.type == PropertyNotify && event.xproperty.window == window &&
                       event.xproperty.atom == property && event.xproperty.state == PropertyNewValue;
            },
            left);
        if (!note) return std::nullopt;
        Atom pieceType = None;
        const auto piece = takeProperty(pieceType);
        if (!piece) continue;
        if (piece->empty()) return text;
        type = pieceType;
        text += *piece;
    }
}

// Reads and deletes our transfer property. Nothing when it does not exist;
// text only from 8-bit data, as text always is.
std::optional<std::string> Selections::takeProperty(Atom& type) {
    ::Display* display = m_connection.get();
    std::string data;
    long offset = 0;
    type = None;
    for (;;) {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* raw = nullptr;
        const int status =
            XGetWindowProperty(display, m_window.get(), m_transferProperty, offset, 1 << 20, False,
                               AnyPropertyType, &actualType, &format, &count, &remaining, &raw);
        const std::unique_ptr<unsigned char, XFreeDeleter> bytes(raw);
        if (status != Success || actualType == None) return std::nullopt;
        type = actualType;
        if (format == 8) data.append(reinterpret_cast<const char*>(bytes.get()), count);
        offset += static_cast<long>(count * static_cast<unsigned long>(format) / 32);
        if (remaining == 0 || count == 0) break;
    }
    XDeleteProperty(display, m_window.get(), m_transferProperty);
    return data;
}

}  // namespace display::x11
