// The X selections that carry text between programs: CLIPBOARD for copy and
// paste, PRIMARY for the last selected text. We answer other programs as the
// owner (ICCCM, including the INCR protocol for large texts) and ask the
// owner when we paste.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/x11_connection.h"

namespace display::x11 {

class Selections {
public:
    explicit Selections(Connection& connection);

    // Becomes the owner of the selection, holding this text for others.
    void own(Atom selection, std::string_view utf8);
    // The selection's text: our own copy when we own it, otherwise asked
    // from the owner, waiting a bounded time. Events that arrive meanwhile
    // stay queued.
    std::optional<std::string> read(Atom selection);

    // Answers requests, hears of lost ownership and feeds large transfers.
    // Returns whether the event was about selections.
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

    Time serverTime();
    void answer(const XSelectionRequestEvent& request);
    bool convert(const Owned& owned, Window requestor, Atom target, Atom property);
    void sendText(Window requestor, Atom property, Atom type, std::string data);
    bool continueTransfer(const XPropertyEvent& event);
    void forgetTransfers(const std::function<bool(const Transfer&)>& which);
    void forgetStaleTransfers();

    std::optional<std::string> requestText(Atom selection, Atom target, bool& answered);
    std::optional<std::string> receivePieces(Atom& type);
    std::optional<std::string> takeProperty(Atom& type);

    Connection& m_connection;
    WindowHandle m_window;
    Atom m_targets, m_timestamp, m_text, m_utf8String, m_incr, m_transferProperty, m_timestampProperty;
    // Texts above this size go out in pieces (INCR).
    size_t m_largestSingleTransfer;
    std::map<Atom, Owned> m_owned;
    std::vector<Transfer> m_transfers;
};

}  // namespace display::x11
