/*
 * Converts between bitmaps of packed 32-bit pixels and 8-bit PNG files through libpng. Writing
 * packs each pixel into file-order bytes, points one row pointer at each row of that buffer and
 * hands them to encode. Reading lets readHeader set libpng's conversions to 8-bit RGB, then
 * readRows fills a byte buffer that is repacked into 0x00RRGGBB pixels. Each reader or writer
 * lives in a PngStruct, and an ErrorSink on the caller's stack keeps the text that onPngError
 * copies before it jumps back to the setjmp that encode, readHeader and readRows each call before
 * any libpng work.
 */
#include "platform/gdi/png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace gdi {
namespace {

// libpng reports errors by jumping back to the caller's setjmp. Only the
// functions marked "jump target" below call setjmp, and they hold nothing
// that needs destroying between the setjmp and the return, so a jump never
// skips a destructor.
struct ErrorSink {
    // An empty message means libpng reported no error; write uses this to choose between libpng's
    // text and its own.
    char message[256] = "";
};

// libpng calls this on a fatal error. The "%s" copy cuts a long message to 255 characters and
// keeps it terminated, then png_longjmp makes the pending setjmp return 1.
[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
    std::snprintf(sink->message, sizeof sink->message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings are dropped; only errors reach the sink.
void onPngWarning(png_structp, png_const_charp) {}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// The libpng reader or writer with its info struct.
enum class Direction { Read, Write };

template <Direction direction>
class PngStruct {
public:
    // The info struct is made only when the main struct exists, so either may be null and callers
    // must check valid() first.
    explicit PngStruct(ErrorSink& sink)
        : m_png(create(sink)), m_info(m_png ? png_create_info_struct(m_png) : nullptr) {}
    ~PngStruct() {
        if constexpr (direction == Direction::Read)
            png_destroy_read_struct(&m_png, &m_info, nullptr);
        else
            png_destroy_write_struct(&m_png, &m_info);
    }
    // A copy would destroy the same libpng structs twice.
    PngStruct(const PngStruct&) = delete;
    PngStruct& operator=(const PngStruct&) = delete;

    bool valid() const { return m_png && m_info; }
    png_structp png() const { return m_png; }
    png_infop info() const { return m_info; }

private:
    static png_structp create(ErrorSink& sink) {
        if constexpr (direction == Direction::Read)
            return png_create_read_struct(PNG_LIBPNG_VER_STRING, &sink, onPngError, onPngWarning);
        else
            return png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, onPngError, onPngWarning);
    }

    png_structp m_png;
    png_infop m_info;
};
using WriteStruct = PngStruct<Direction::Write>;
using ReadStruct = PngStruct<Direction::Read>;

// The bytes of each pixel in file order: red, green, blue and, when the
// file has it, alpha.
std::vector<png_byte> toFileBytes(const display::Bitmap& bitmap, size_t channels) {
    // Pixel 0x80112233 gives bytes 11 22 33 80 with four channels, or 11 22 33 with three, the
    // alpha byte dropped.
    std::vector<png_byte> bytes(bitmap.pixels.size() * channels);
    for (size_t i = 0; i < bitmap.pixels.size(); ++i) {
        const uint32_t p = bitmap.pixels[i];
        png_byte* out = &bytes[i * channels];
        out[0] = static_cast<png_byte>(p >> 16);
        out[1] = static_cast<png_byte>(p >> 8);
        out[2] = static_cast<png_byte>(p);
        if (channels == 4) out[3] = static_cast<png_byte>(p >> 24);
    }
    return bytes;
}

// The pointers address `data` directly, so it must outlive them and must not grow. With rowBytes
// 30, row 2 starts at byte 60.
std::vector<png_bytep> rowPointers(std::vector<png_byte>& data, size_t rowBytes, int rows) {
    std::vector<png_bytep> pointers(static_cast<size_t>(rows));
    for (int y = 0; y < rows; ++y)
        pointers[static_cast<size_t>(y)] = data.data() + static_cast<size_t>(y) * rowBytes;
    return pointers;
}

// Jump target.
bool encode(const WriteStruct& png, std::FILE* file, int width, int height, int colourType, png_bytepp rows) {
    // A nonzero return means onPngError jumped back from one of the calls below.
    if (setjmp(png_jmpbuf(png.png()))) return false;
    png_init_io(png.png(), file);
    png_set_IHDR(png.png(), png.info(), static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png.png(), png.info());
    png_write_image(png.png(), rows);
    png_write_end(png.png(), nullptr);
    return true;
}

// Jump target. Asks libpng to turn every colour type and depth into 8-bit
// RGB and reports the size.
bool readHeader(const ReadStruct& png, std::FILE* file, png_uint_32& width, png_uint_32& height) {
    if (setjmp(png_jmpbuf(png.png()))) return false;
    png_init_io(png.png(), file);
    png_read_info(png.png(), png.info());
    // These requests turn palettes, grey and low depths into 8 bits, cut 16-bit samples to 8, drop
    // alpha and widen grey to RGB, so each pixel comes out as three bytes.
    png_set_expand(png.png());
    png_set_strip_16(png.png());
    png_set_strip_alpha(png.png());
    png_set_gray_to_rgb(png.png());
    // Lets png_read_image assemble interlaced files from their passes.
    png_set_interlace_handling(png.png());
    png_read_update_info(png.png(), png.info());
    width = png_get_image_width(png.png(), png.info());
    height = png_get_image_height(png.png(), png.info());
    // Checks that the conversions really gave three bytes a pixel, which readPng relies on to size
    // its buffer; a width of 100 must give 300 row bytes.
    return png_get_rowbytes(png.png(), png.info()) == static_cast<size_t>(width) * 3;
}

// Jump target.
bool readRows(const ReadStruct& png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png.png()))) return false;
    png_read_image(png.png(), rows);
    png_read_end(png.png(), nullptr);
    return true;
}

bool write(const display::Bitmap& bitmap, const std::string& path, bool withAlpha, std::string& error) {
    // A 4 by 3 bitmap must hold exactly 12 pixels.
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.pixels.size() != static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height)) {
        error = "the bitmap is empty or its pixels do not match its size";
        return false;
    }
    FileHandle file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = "cannot open " + path + " for writing: " + std::strerror(errno);
        return false;
    }
    ErrorSink sink;
    WriteStruct png(sink);
    if (!png.valid()) {
        error = "libpng could not start a writer";
        return false;
    }
    const size_t channels = withAlpha ? 4 : 3;
    std::vector<png_byte> bytes = toFileBytes(bitmap, channels);
    std::vector<png_bytep> rows =
        rowPointers(bytes, static_cast<size_t>(bitmap.width) * channels, bitmap.height);
    bool written = encode(png, file.get(), bitmap.width, bitmap.height,
                          withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, rows.data());
    // fclose flushes the buffered data, so a failed flush fails the write even when encode
    // succeeded; release keeps FileHandle from closing the file a second time.
    written = std::fclose(file.release()) == 0 && written;
    if (!written) {
        // libpng's own message when it gave one, otherwise a generic one; the partial file is then
        // removed.
        error = sink.message[0] ? std::string(sink.message) : "cannot write " + path;
        std::remove(path.c_str());
    }
    return written;
}

}  // namespace

bool writePng(const display::Bitmap& bitmap, const std::string& path, std::string& error) {
    return write(bitmap, path, false, error);
}

bool writePngWithAlpha(const display::Bitmap& bitmap, const std::string& path, std::string& error) {
    return write(bitmap, path, true, error);
}

bool readPng(const std::string& path, display::Bitmap& out) {
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    ErrorSink sink;
    ReadStruct png(sink);
    png_uint_32 width = 0, height = 0;
    if (!png.valid() || !readHeader(png, file.get(), width, height)) return false;
    // readHeader guaranteed width * 3 row bytes, so this buffer holds every row.
    std::vector<png_byte> rgb(static_cast<size_t>(width) * height * 3);
    std::vector<png_bytep> rows = rowPointers(rgb, static_cast<size_t>(width) * 3, static_cast<int>(height));
    if (!readRows(png, rows.data())) return false;
    // `out` is changed only after the whole image was read, so every earlier failure leaves it
    // untouched.
    out.resize(static_cast<int>(width), static_cast<int>(height));
    // Repacks three bytes into 0x00RRGGBB with the top byte zero.
    for (size_t i = 0; i < out.pixels.size(); ++i)
        out.pixels[i] = (static_cast<uint32_t>(rgb[i * 3]) << 16) |
                        (static_cast<uint32_t>(rgb[i * 3 + 1]) << 8) | rgb[i * 3 + 2];
    return true;
}

}  // namespace gdi
