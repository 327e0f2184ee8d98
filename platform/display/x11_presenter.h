// Puts framebuffer pixels into the window. Through shared memory (MIT-SHM)
// when the server runs on this machine and allows it, otherwise by sending
// the pixels over the connection.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/x11_connection.h"

namespace display::x11 {

class ImageBuffer;
class PixelMemory;

class Presenter {
public:
    Presenter(Connection& connection, Window window, Visual* visual, int depth);
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;
    ~Presenter();

    // Gives the framebuffer the new size, keeping the pixels that fit, in
    // memory of the presenter's own that stays until the next resize.
    void resize(Bitmap& framebuffer, int width, int height);
    // Shows the given rectangles of the framebuffer; they must lie inside it.
    void present(const Bitmap& framebuffer, const std::vector<Rect>& rects);
    // Takes note of the server having finished with the shared image.
    void handleEvent(const XEvent& event);
    // Whether the whole picture was put after the server made the event with
    // this sequence number: a window exposed before that put already shows
    // everything, as when it is first shown.
    bool wholePictureSentAfter(unsigned long eventSerial) const;

private:
    void waitUntilServerIsDone();
    // The shared image where the server can attach it, otherwise one whose
    // pixels travel in the request.
    std::unique_ptr<ImageBuffer> createImage(int width, int height);
    void copyIntoImage(const Bitmap& framebuffer, const Rect& rect);

    Connection& m_connection;
    Window m_window;
    Visual* m_visual;
    int m_depth;
    GcHandle m_gc;
    bool m_sharedMemoryWorks;
    int m_completionEvent = -1;
    std::unique_ptr<PixelMemory> m_pixelMemory;
    // The framebuffer as the server takes it, when its layout is the
    // server's; nullptr otherwise.
    std::unique_ptr<ImageBuffer> m_imageOverFramebuffer;
    // What the server reads from: the shared segment, or the framebuffer's
    // pixels converted. Made when first needed.
    std::unique_ptr<ImageBuffer> m_image;
    bool m_putPending = false;
    bool m_sentAtThisSize = false;
    // The sequence number of the first request of the last present that put
    // the whole picture.
    std::optional<unsigned long> m_wholePictureRequest;
};

// Copies the pixels of one bitmap that fit into another, from the top left.
void copyPixelsThatFit(const Bitmap& from, Bitmap& to);

}  // namespace display::x11
