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
// A requestor that asks for more pairs at once than this is refused: each
// pair may cost a whole copy of the text.
constexpr long mostTargetsAtOnce = 64;
// Even where the server takes bigger requests, large texts go in pieces so
// that one paste does not hold up the server for everyone.
constexpr size_t preferredPieceBytes = 256 * 1024;

struct XFreeDeleter {
    void operator()(unsigned char* data) const { XFree(data); }
};

// The selection traffic has windows of its own, so that it works before the
// program's window exists and does not mix with its events.
WindowHandle createHiddenWindow(Connection& connection) {
    ::Display* display = connection.get();
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    return WindowHandle(display, XCreateWindow(display, connection.root(), -10, -10, 1, 1, 0, 0, InputOnly,
                                               CopyFromParent, CWEventMask, &attributes));
}

}  // namespace

Selections::Selections(Connection& connection, Repaint repaint)
    : m_connection(connection), m_repaint(std::move(repaint)), m_window(createHiddenWindow(connection)) {
    ::Display* display = connection.get();
    std::array<const char*, 8> names{
        "TARGETS",           "TIMESTAMP",        "TEXT", "UTF8_STRING", "INCR", "MULTIPLE",
        "GALLERY_SELECTION", "GALLERY_TIMESTAMP"};
    std::array<Atom, 8> atoms{};
    XInternAtoms(display, const_cast<char**>(names.data()), static_cast<int>(names.size()), False,
                 atoms.data());
    m_targets = atoms[0];
    m_timestamp = atoms[1];
    m_text = atoms[2];
    m_utf8String = atoms[3];
    m_incr = atoms[4];
    m_multiple = atoms[5];
    m_transferProperty = atoms[6];
    m_timestampProperty = atoms[7];

    int eventBase = 0, errorBase = 0, major = 5, minor = 0;
    if (XFixesQueryExtension(display, &eventBase, &errorBase) && XFixesQueryVersion(display, &major, &minor))
        m_ownerChangeEvent = eventBase + XFixesSelectionNotify;

    long units = XExtendedMaxRequestSize(display);
    if (units == 0) units = XMaxRequestSize(display);
    // Room for the request's own header.
    const size_t requestBytes = static_cast<size_t>(units) * 4 - 1024;
    m_largestSingleTransfer = std::min(requestBytes, preferredPieceBytes);
}

// Waits for one event while answering those who ask us for our selections
// and showing the window where it was exposed: another program may take its
// time, or never answer, and may even wait for us in turn.
std::optional<XEvent> Selections::waitFor(const std::function<bool(const XEvent&)>& awaited,
                                          int64_t timeoutMs) {
    const int64_t deadline = monotonicMs() + timeoutMs;
    for (;;) {
        if (auto event = m_connection.waitFor(awaited, 0)) return event;
        serveMeanwhile();
        const int64_t left = deadline - monotonicMs();
        if (m_connection.lost() || left <= 0) return std::nullopt;
        m_connection.waitReadable(left);
    }
}

void Selections::serveMeanwhile() {
    auto predicate = [](::Display*, XEvent* event, XPointer self) -> Bool {
        return reinterpret_cast<const Selections*>(self)->isServedMeanwhile(*event) ? True : False;
    };
    XEvent event;
    while (!m_connection.lost() &&
           XCheckIfEvent(m_connection.get(), &event, predicate, reinterpret_cast<XPointer>(this))) {
        if (event.type == XExpose)
            m_repaint(event.xexpose);
        else
            handleEvent(event);
    }
}

// Runs inside Xlib, so it may look at the event only.
bool Selections::isServedMeanwhile(const XEvent& event) const {
    switch (event.type) {
        case SelectionRequest:
            return event.xselectionrequest.owner == m_window.get();
        case SelectionClear:
            return event.xselectionclear.window == m_window.get();
        case PropertyNotify:
            return event.xproperty.state == PropertyDelete &&
                   std::any_of(m_transfers.begin(), m_transfers.end(),
                               [&](const Transfer& t) { return t.requestor == event.xproperty.window; });
        case XExpose:
            return true;
        default:
            return event.type == m_ownerChangeEvent;
    }
}

// Ownership needs a real server time so that requests and clears can be
// ordered; appending nothing to a property of ours makes the server tell it.
Time Selections::serverTime() {
    ::Display* display = m_connection.get();
    const Window window = m_window.get();
    const Atom property = m_timestampProperty;
    XChangeProperty(display, window, property, XA_INTEGER, 32, PropModeAppend, nullptr, 0);
    const auto note = waitFor(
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
            // Answers come while we wait for them; one that comes later went
            // to a window we have abandoned.
            return event.xselection.requestor == m_requestor.get();
        case PropertyNotify:
            if (event.xproperty.window == m_window.get() || event.xproperty.window == m_requestor.get())
                return true;
            return event.xproperty.state == PropertyDelete && continueTransfer(event.xproperty);
        case DestroyNotify: {
            const Window gone = event.xdestroywindow.window;
            forgetTransfers([gone](const Transfer& t) { return t.requestor == gone; });
            return false;
        }
        default:
            if (event.type != m_ownerChangeEvent) return false;
            noteOwnerChange(reinterpret_cast<const XFixesSelectionNotifyEvent&>(event).selection);
            return true;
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
        const std::array<Atom, 6> offered{m_targets,    m_timestamp, m_multiple,
                                          m_utf8String, XA_STRING,   m_text};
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
    if (target == m_multiple) return convertEach(owned, requestor, property);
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

// The requestor's property holds pairs of a target and the property to put
// it in; a pair we cannot convert gets None for its property.
bool Selections::convertEach(const Owned& owned, Window requestor, Atom property) {
    ::Display* display = m_connection.get();
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* raw = nullptr;
    const int status = XGetWindowProperty(display, requestor, property, 0, 2 * mostTargetsAtOnce, False,
                                          AnyPropertyType, &type, &format, &count, &remaining, &raw);
    const std::unique_ptr<unsigned char, XFreeDeleter> data(raw);
    if (status != Success || format != 32 || remaining != 0 || count % 2 != 0) return false;
    const auto* listed = reinterpret_cast<const Atom*>(data.get());
    std::vector<Atom> pairs(listed, listed + count);
    bool refusedAny = false;
    for (size_t i = 0; i < pairs.size(); i += 2) {
        const bool converted = pairs[i] != m_multiple && pairs[i + 1] != None &&
                               convert(owned, requestor, pairs[i], pairs[i + 1]);
        if (converted) continue;
        pairs[i + 1] = None;
        refusedAny = true;
    }
    if (refusedAny)
        XChangeProperty(display, requestor, property, type, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(pairs.data()), static_cast<int>(pairs.size()));
    return true;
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

std::optional<std::string> Selections::read(Atom selection, size_t maxBytes) {
    // Another program may have taken the selection over while its notice
    // still waits in the queue; our copy would then be stale.
    XEvent clear;
    while (!m_connection.lost() &&
           XCheckTypedWindowEvent(m_connection.get(), m_window.get(), SelectionClear, &clear))
        handleEvent(clear);
    const auto owned = m_owned.find(selection);
    if (owned != m_owned.end()) return owned->second.utf8.substr(0, maxBytes);
    if (m_connection.lost()) return std::nullopt;
    watchOwners(selection);
    const Window owner = XGetSelectionOwner(m_connection.get(), selection);
    if (owner == None) return std::nullopt;
    takeQueuedOwnerChanges();
    const auto silent = m_silentOwners.find(selection);
    if (silent != m_silentOwners.end() && silent->second == owner) return std::nullopt;
    const unsigned changesBefore = m_ownerChanges[selection];
    // Owners that know UTF-8 answer in it; older ones only in Latin-1. A
    // transfer that failed or was cut short is not tried again.
    Answer answer = request(selection, m_utf8String, maxBytes);
    if (answer.outcome == Answer::Outcome::Refused) answer = request(selection, XA_STRING, maxBytes);
    // Without word of the next change of owner we could never ask again; an
    // owner that changed while we waited may well answer next time.
    const bool sameOwner = m_ownerChangeEvent >= 0 && m_ownerChanges[selection] == changesBefore;
    if (answer.outcome == Answer::Outcome::Silent && sameOwner) m_silentOwners[selection] = owner;
    if (answer.outcome != Answer::Outcome::Text) return std::nullopt;
    if (answer.utf8.size() > maxBytes) answer.utf8.resize(maxBytes);
    return std::move(answer.utf8);
}

void Selections::watchOwners(Atom selection) {
    if (m_ownerChangeEvent < 0 || !m_watched.insert(selection).second) return;
    XFixesSelectSelectionInput(m_connection.get(), m_window.get(), selection,
                               XFixesSetSelectionOwnerNotifyMask);
}

// The owner may have been busy only for a moment: a new time of ownership,
// even from the same window, earns it a new chance.
void Selections::noteOwnerChange(Atom selection) {
    ++m_ownerChanges[selection];
    m_silentOwners.erase(selection);
}

// The server has reported every change of owner made before its last reply.
void Selections::takeQueuedOwnerChanges() {
    if (m_ownerChangeEvent < 0) return;
    XEvent change;
    while (!m_connection.lost() && XCheckTypedEvent(m_connection.get(), m_ownerChangeEvent, &change))
        handleEvent(change);
}

Window Selections::requestor() {
    if (!m_requestor) m_requestor = createHiddenWindow(m_connection);
    return m_requestor.get();
}

// An answer we stop reading halfway stays with the window it was meant for:
// the next request gets a new window, so that late pieces never mix into its
// answer, and the owner learns from the window's end that nobody wants the
// rest.
void Selections::abandonTransfer() {
    m_requestor.reset();
}

Selections::Answer Selections::request(Atom selection, Atom target, size_t maxBytes) {
    using Outcome = Answer::Outcome;
    const Window window = requestor();
    XConvertSelection(m_connection.get(), selection, target, m_transferProperty, window, CurrentTime);
    const auto reply = waitFor(
        [window, selection, target](const XEvent& event) {
            return event.type == SelectionNotify && event.xselection.requestor == window &&
                   event.xselection.selection == selection && event.xselection.target == target;
        },
        answerTimeoutMs);
    if (!reply) {
        abandonTransfer();
        return {Outcome::Silent, {}};
    }
    if (reply->xselection.property == None) return {Outcome::Refused, {}};
    Atom type = None;
    auto data = takeProperty(type, maxBytes);
    if (data && type == m_incr) {
        // An answer that may hold nothing needs none of its pieces.
        if (maxBytes == 0) {
            abandonTransfer();
            type = target;
        } else {
            data = receivePieces(type, maxBytes);
        }
    }
    if (!data) return {Outcome::Failed, {}};
    if (type == m_utf8String) return {Outcome::Text, std::move(*data)};
    if (type == XA_STRING) return {Outcome::Text, utf8FromLatin1(*data)};
    return {Outcome::Failed, {}};
}

// Taking the INCR property has told the owner to start; each piece is then
// announced by a new value of our property and fetched by deleting it, until
// an empty piece ends the text. A note may find the property already taken
// (we fetch eagerly), so only an existing empty property ends it. Once we
// hold maxBytes, the rest is left unread.
std::optional<std::string> Selections::receivePieces(Atom& type, size_t maxBytes) {
    const Window window = requestor();
    const Atom property = m_transferProperty;
    const int64_t giveUp = monotonicMs() + transferTimeoutMs;
    std::string text;
    type = None;
    for (;;) {
        const int64_t left = std::min(answerTimeoutMs, giveUp - monotonicMs());
        const auto note = waitFor(
            [window, property](const XEvent& event) {
                return event.type == PropertyNotify && event.xproperty.window == window &&
                       event.xproperty.atom == property && event.xproperty.state == PropertyNewValue;
            },
            left);
        if (!note) {
            abandonTransfer();
            return std::nullopt;
        }
        Atom pieceType = None;
        const auto piece = takeProperty(pieceType, maxBytes - text.size());
        if (!piece) continue;
        if (piece->empty()) return text;
        type = pieceType;
        text += *piece;
        if (text.size() >= maxBytes) {
            abandonTransfer();
            return text;
        }
    }
}

// Reads at most maxBytes of our transfer property and deletes it. Nothing
// when it does not exist; text only from 8-bit data, as text always is.
std::optional<std::string> Selections::takeProperty(Atom& type, size_t maxBytes) {
    ::Display* display = m_connection.get();
    const Window window = requestor();
    std::string data;
    long offset = 0;
    type = None;
    for (;;) {
        // Lengths and offsets count 32-bit units.
        const long units = static_cast<long>(std::min<size_t>((maxBytes - data.size()) / 4 + 1, 1 << 20));
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* raw = nullptr;
        const int status =
            XGetWindowProperty(display, window, m_transferProperty, offset, units, False, AnyPropertyType,
                               &actualType, &format, &count, &remaining, &raw);
        const std::unique_ptr<unsigned char, XFreeDeleter> bytes(raw);
        if (status != Success || actualType == None) return std::nullopt;
        type = actualType;
        if (format == 8)
            data.append(reinterpret_cast<const char*>(bytes.get()),
                        std::min<size_t>(count, maxBytes - data.size()));
        offset += static_cast<long>(count * static_cast<unsigned long>(format) / 32);
        if (remaining == 0 || count == 0 || data.size() >= maxBytes) break;
    }
    XDeleteProperty(display, window, m_transferProperty);
    return data;
}

}  // namespace display::x11
