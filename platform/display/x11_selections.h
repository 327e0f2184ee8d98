// The X selections that carry text between programs: CLIPBOARD for copy and
// paste, PRIMARY for the last selected text. We answer other programs as the
// owner (ICCCM, including the INCR protocol for large texts and MULTIPLE for
// several targets at once) and ask the owner when we paste.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/x11_connection.h"

namespace display::x11 {

class Selections {
public:
    // Shows the program's window again where the server lost it; called for
    // exposures that arrive while a paste waits for another program.
    using Repaint = std::function<void(const XExposeEvent&)>;

    Selections(Connection& connection, Repaint repaint);

    // Becomes the owner of the selection, holding this text for others.
    void own(Atom selection, std::string_view utf8);
    // At most maxBytes of the selection's text: our own copy when we own it,
    // otherwise asked from the owner, waiting a bounded time. Meanwhile we
    // answer those who ask us and the window shows itself; other events stay
    // queued. An owner that did not answer is not asked again until the
    // selection changes hands.
    std::optional<std::string> read(Atom selection, size_t maxBytes);

    // Answers requests, hears of lost ownership and changes of owner, and
    // feeds large transfers. Returns whether the event was about selections.
    bool handleEvent(const XEvent& event);

private:
    struct Owned {
        std::string utf8;
        Time since = CurrentTime;
    };
    // A large answer that goes out piece by piece each time the requestor
    // has deleted the previous piece.
    struct Transfer {
        Window requestor = None;
        Atom property = None;
        Atom type = None;
        std::string data;
        size_t sent = 0;
        int64_t lastActivity = 0;
    };
    // How an owner met one request of ours.
    struct Answer {
        enum class Outcome { Text, Refused, Silent, Failed } outcome;
        std::string utf8;
    };

    std::optional<XEvent> waitFor(const std::function<bool(const XEvent&)>& awaited, int64_t timeoutMs);
    void serveMeanwhile();
    bool isServedMeanwhile(const XEvent& event) const;

    Time serverTime();
    void answer(const XSelectionRequestEvent& request);
    bool convert(const Owned& owned, Window requestor, Atom target, Atom property);
    bool convertEach(const Owned& owned, Window requestor, Atom property);
    void sendText(Window requestor, Atom property, Atom type, std::string data);
    bool continueTransfer(const XPropertyEvent& event);
    void forgetTransfers(const std::function<bool(const Transfer&)>& which);
    void forgetStaleTransfers();

    void watchOwners(Atom selection);
    void noteOwnerChange(Atom selection);
    void takeQueuedOwnerChanges();
    Window requestor();
    void abandonTransfer();
    Answer request(Atom selection, Atom target, size_t maxBytes);
    std::optional<std::string> receivePieces(Atom& type, size_t maxBytes);
    std::optional<std::string> takeProperty(Atom& type, size_t maxBytes);

    Connection& m_connection;
    Repaint m_repaint;
    // Owns our selections and answers for them.
    WindowHandle m_window;
    // Receives what we ask of others; replaced when a transfer is abandoned.
    WindowHandle m_requestor;
    Atom m_targets, m_timestamp, m_text, m_utf8String, m_incr, m_multiple, m_transferProperty,
        m_timestampProperty;
    // Texts above this size go out in pieces (INCR).
    size_t m_largestSingleTransfer;
    std::map<Atom, Owned> m_owned;
    std::vector<Transfer> m_transfers;
    // The first event number of the XFIXES extension, which tells of every
    // change of a selection's owner; -1 on servers without it.
    int m_ownerChangeEvent = -1;
    std::set<Atom> m_watched;
    std::map<Atom, unsigned> m_ownerChanges;
    // Owners that let a request of ours go unanswered, by selection, for as
    // long as they keep it.
    std::map<Atom, Window> m_silentOwners;
};

}  // namespace display::x11
