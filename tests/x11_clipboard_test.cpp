// The real program against clipboard owners that misbehave, and as the owner
// that other programs ask in one go for several forms of its text. The
// misbehaving owners are small X clients of this test, each on a thread and
// a connection of its own: one that never answers (or only once it has taken
// the clipboard anew), and one that streams text without end.
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/x11_xlib.h"
#include "tests/support/gallery_on_server.h"
#include "tests/support/xvfb.h"

namespace {

using testing_support::nowMs;
using testing_support::programExists;
using testing_support::statusKilobytes;

// What the edit fields hold at most unless told otherwise.
constexpr size_t kFieldLimit = 32767;

// Another program owning the clipboard, run on a thread with a connection
// of its own so that it keeps going while the test waits for the program.
class RogueOwner {
public:
    enum class Manner {
        Silent,    // takes every request and never answers
        Streamer,  // answers text in pieces and never sends the last one
        Crawler,   // the same, one letter every so often
    };

    RogueOwner(const std::string& server, Manner manner) : m_manner(manner) {
        m_display = XOpenDisplay(server.c_str());
        if (m_display == nullptr) return;
        // Requestors we fed may go away; their errors are no news here.
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        m_clipboard = XInternAtom(m_display, "CLIPBOARD", False);
        m_incr = XInternAtom(m_display, "INCR", False);
        m_utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        XSetSelectionOwner(m_display, m_clipboard, m_window, CurrentTime);
        XSync(m_display, False);
        m_thread = std::thread([this] { serve(); });
    }
    RogueOwner(const RogueOwner&) = delete;
    RogueOwner& operator=(const RogueOwner&) = delete;
    ~RogueOwner() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_display != nullptr) XCloseDisplay(m_display);
    }

    // From now on the owner takes the clipboard anew, with the same window,
    // and answers with this text.
    void wake(const std::string& text) {
        m_wakeText = text;
        m_wake = true;
    }

    bool connected() const { return m_display != nullptr; }
    Window window() const { return m_window; }
    // The bytes handed out so far.
    size_t streamed() const { return m_streamed; }

private:
    struct Feed {
        Window requestor;
        Atom property, type;
    };
    // The stream has an end, though far beyond any field: a program that
    // reads it all shows in its memory, and the test machine survives.
    static constexpr size_t kStreamEnd = 256u << 20;
    static constexpr size_t kPiece = 64u << 10;
    static constexpr int64_t kCrawlPauseMs = 300;

    void serve() {
        pollfd watched{ConnectionNumber(m_display), POLLIN, 0};
        bool awake = false;
        while (!m_stop) {
            if (m_wake && !awake) {
                awake = true;
                XSetSelectionOwner(m_display, m_clipboard, m_window, CurrentTime);
                XFlush(m_display);
            }
            if (m_crawling && nowMs() >= m_nextLetterAt) {
                writePiece(*m_crawling, 1);
                m_crawling.reset();
            }
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (awake && event.type == SelectionRequest) answer(event.xselectionrequest);
                if (m_manner == Manner::Silent) continue;
                if (event.type == SelectionRequest) startFeed(event.xselectionrequest);
                if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete)
                    feed(event.xproperty);
            }
            poll(&watched, 1, 20);
        }
    }

    // Tells the requestor where its conversion is, or with None that
    // there is none.
    void reply(const XSelectionRequestEvent& request, Atom property) {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = property;
        XSendEvent(m_display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(m_display);
    }

    void answer(const XSelectionRequestEvent& request) {
        if (request.target != m_utf8) return reply(request, None);
        XChangeProperty(m_display, request.requestor, request.property, m_utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(m_wakeText.data()),
                        static_cast<int>(m_wakeText.size()));
        reply(request, request.property);
    }

    void startFeed(const XSelectionRequestEvent& request) {
        if (request.target != m_utf8 && request.target != XA_STRING) return reply(request, None);
        XSelectInput(m_display, request.requestor, PropertyChangeMask);
        const long size = static_cast<long>(kStreamEnd);
        XChangeProperty(m_display, request.requestor, request.property, m_incr, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&size), 1);
        m_feeds.push_back(Feed{request.requestor, request.property, request.target});
        reply(request, request.property);
    }

    void feed(const XPropertyEvent& deleted) {
        for (const Feed& f : m_feeds) {
            if (f.requestor != deleted.window || f.property != deleted.atom) continue;
            if (m_manner == Manner::Crawler) {
                m_crawling = f;
                m_nextLetterAt = nowMs() + kCrawlPauseMs;
            } else {
                writePiece(f, m_streamed < kStreamEnd ? kPiece : 0);
            }
            return;
        }
    }

    void writePiece(const Feed& f, size_t bytes) {
        const std::string piece(bytes, 'a');
        XChangeProperty(m_display, f.requestor, f.property, f.type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(piece.data()), static_cast<int>(piece.size()));
        XFlush(m_display);
        m_streamed += piece.size();
    }

    Manner m_manner;
    ::Display* m_display = nullptr;
    Window m_window = None;
    Atom m_clipboard = None, m_incr = None, m_utf8 = None;
    std::vector<Feed> m_feeds;
    std::optional<Feed> m_crawling;
    int64_t m_nextLetterAt = 0;
    std::atomic<size_t> m_streamed{0};
    std::atomic<bool> m_stop{false};
    std::string m_wakeText;
    std::atomic<bool> m_wake{false};
    std::thread m_thread;
};

class GalleryClipboard : public testing_support::GalleryOnServer {
protected:
    void SetUp() override {
        for (const char* tool : {"xdotool", "xclip"})
            if (!programExists(tool)) GTEST_SKIP() << tool << " is not installed";
        GalleryOnServer::SetUp();
        if (setUpStopped()) return;
        ASSERT_NO_FATAL_FAILURE(startGallery());
        xdotool({"windowfocus", "--sync", std::to_string(m_window)});
    }

    // What the large field (301) holds, as another program reads it after
    // the field was selected whole and copied.
    std::string field301() {
        const Window before = clipboardOwner();
        clickAt(210, 80);
        xdotool({"key", "ctrl+a", "ctrl+c"});
        EXPECT_TRUE(waitForClipboardOwnerOtherThan(before)) << "the field's text was not copied";
        return clipboardText();
    }
};

TEST_F(GalleryClipboard, AnOwnerThatNeverAnswersCostsOneShortWait) {
    clickAt(210, 80);
    xdotool({"key", "ctrl+a"});
    RogueOwner silent(m_server->name(), RogueOwner::Manner::Silent);
    ASSERT_TRUE(silent.connected());

    // Held Ctrl+V: ten pastes from an owner that keeps quiet.
    const int64_t start = nowMs();
    xdotool({"key", "--delay", "20", "ctrl+v", "ctrl+v", "ctrl+v", "ctrl+v", "ctrl+v", "ctrl+v", "ctrl+v",
             "ctrl+v", "ctrl+v", "ctrl+v"});
    xdotool({"key", "ctrl+c"});
    EXPECT_TRUE(waitForClipboardOwnerOtherThan(silent.window(), 20000));
    EXPECT_LT(nowMs() - start, 3000) << "ten pastes from a silent owner took this long";
    EXPECT_EQ(clipboardText(), "Auch Copy und Paste!") << "nothing pasted";
}

TEST_F(GalleryClipboard, AnOwnerThatTakesTheClipboardAnewIsAskedAgain) {
    RogueOwner sleeper(m_server->name(), RogueOwner::Manner::Silent);
    ASSERT_TRUE(sleeper.connected());
    clickAt(210, 80);
    xdotool({"key", "ctrl+a", "ctrl+v"});
    // It comes to life while the program still waits for its answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sleeper.wake("wach");
    waitUntilIdle();
    xdotool({"key", "ctrl+a", "ctrl+v"});
    waitUntilIdle();
    EXPECT_EQ(field301(), "wach");
}

TEST_F(GalleryClipboard, AnEndlessStreamIsReadOnlyAsFarAsTheFieldHolds) {
    RogueOwner streamer(m_server->name(), RogueOwner::Manner::Streamer);
    ASSERT_TRUE(streamer.connected());
    clickAt(210, 80);
    xdotool({"key", "ctrl+a", "ctrl+v"});
    waitUntilIdle();

    const size_t streamed = streamer.streamed();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(streamer.streamed(), streamed) << "the transfer goes on";
    EXPECT_LT(streamed, 4u << 20) << "read far beyond what the field holds";
    const long peakKilobytes = statusKilobytes(m_gallery->pid(), "VmHWM");
    EXPECT_GT(peakKilobytes, 0);
    EXPECT_LT(peakKilobytes, 64 * 1024) << "peak memory of the program";

    const std::string pasted = field301();
    EXPECT_EQ(pasted.size(), kFieldLimit) << "the field holds what fits";
    EXPECT_EQ(pasted.find_first_not_of('a'), std::string::npos);
}

TEST_F(GalleryClipboard, TheWindowShowsItselfAndAnswersWhileAPasteCrawls) {
    const uint32_t face = m_observer->pixel(m_window, 5, 5);
    RogueOwner crawler(m_server->name(), RogueOwner::Manner::Crawler);
    ASSERT_TRUE(crawler.connected());
    clickAt(210, 80);
    // The field's text becomes the PRIMARY selection, then the paste begins.
    xdotool({"key", "ctrl+a", "ctrl+v"});
    const int64_t started = nowMs();
    while (crawler.streamed() == 0 && nowMs() - started < kTimeoutMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GT(crawler.streamed(), 0u) << "the paste did not begin";

    // Hidden and shown again while the paste goes on, the window has lost
    // its picture and must send it again.
    XUnmapWindow(m_observer->get(), m_window);
    XMapWindow(m_observer->get(), m_window);
    XSync(m_observer->get(), False);
    const int64_t shownAt = nowMs();
    bool whole = false;
    while (!whole && nowMs() - shownAt < 2000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        whole = m_observer->pixel(m_window, 5, 5) == face;
    }
    EXPECT_TRUE(whole) << "the window stayed blank while the paste went on";

    // Another program that asks for our selection meanwhile is not kept waiting.
    const int64_t asked = nowMs();
    EXPECT_EQ(run({"xclip", "-selection", "primary", "-o"}), "Auch Copy und Paste!");
    EXPECT_LT(nowMs() - asked, 2000) << "a paste in progress held up a program that asked us";
}

// One request for several forms at once (the MULTIPLE target): a list of
// target and property pairs that the owner fills, putting None where it
// cannot convert.
TEST_F(GalleryClipboard, TheProgramAsOwnerConvertsSeveralTargetsInOneRequest) {
    ::Display* x = m_observer->get();
    const Window previous = clipboardOwner();
    clickAt(210, 200);
    xdotool({"key", "ctrl+a", "ctrl+c"});
    ASSERT_TRUE(waitForClipboardOwnerOtherThan(previous));
    EXPECT_NE(run({"xclip", "-selection", "clipboard", "-o", "-t", "TARGETS"}).find("MULTIPLE"),
              std::string::npos);

    const Window requestor = XCreateSimpleWindow(x, m_observer->root(), 0, 0, 1, 1, 0, 0, 0);
    const std::vector<Atom> pairs{m_observer->atom("UTF8_STRING"),
                                  m_observer->atom("FIRST"),
                                  m_observer->atom("image/png"),
                                  m_observer->atom("SECOND"),
                                  XA_STRING,
                                  m_observer->atom("THIRD")};
    const Atom list = m_observer->atom("PAIRS");
    XChangeProperty(x, requestor, list, m_observer->atom("ATOM_PAIR"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(pairs.data()), static_cast<int>(pairs.size()));
    XConvertSelection(x, m_observer->atom("CLIPBOARD"), m_observer->atom("MULTIPLE"), list, requestor,
                      CurrentTime);
    XFlush(x);
    const auto reply = m_observer->waitFor(
        [&](const XEvent& e) { return e.type == SelectionNotify && e.xselection.requestor == requestor; });
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->xselection.property, list) << "MULTIPLE refused";

    Atom type = None;
    EXPECT_EQ(m_observer->property(requestor, "FIRST", &type), "Auch HIER Copy!");
    EXPECT_EQ(type, m_observer->atom("UTF8_STRING"));
    EXPECT_EQ(m_observer->property(requestor, "THIRD", &type), "Auch HIER Copy!");
    EXPECT_EQ(type, XA_STRING);
    std::vector<Atom> answered = pairs;
    answered[3] = None;
    EXPECT_EQ(m_observer->atomList(requestor, "PAIRS"), answered) << "the refused pair names no property";
}

}  // namespace
