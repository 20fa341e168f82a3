#include "graph_app/png_encoder.h"

#include <QImage>

#include <png.h>

#include <bit>
#include <csetjmp>
#include <new>

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t size)
{
    bool full = false;
    try {
        static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
    } catch (const std::bad_alloc&) {
        full = true;
    }
    // Outside the handler: the error leaves by longjmp.
    if (full)
        png_error(png, "out of memory");
}

void NoFlush(png_structp) {}

// libpng reports errors by longjmp back here, so this frame holds nothing that
// needs a destructor.
bool WriteImage(png_structp png, png_infop info, const QImage& rgb32, std::string* out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, AppendBytes, NoFlush);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, 1);
    const auto width = static_cast<png_uint_32>(rgb32.width());
    const auto height = static_cast<png_uint_32>(rgb32.height());
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    if (rgb32.dotsPerMeterX() > 0 && rgb32.dotsPerMeterY() > 0)
        png_set_pHYs(png, info, static_cast<png_uint_32>(rgb32.dotsPerMeterX()),
                     static_cast<png_uint_32>(rgb32.dotsPerMeterY()), PNG_RESOLUTION_METER);
    png_write_info(png, info);
    // A pixel of RGB32 is one 32-bit word 0xffRRGGBB: in memory B, G, R, 0xff
    // on a little-endian machine, 0xff, R, G, B on a big-endian one.
    if constexpr (std::endian::native == std::endian::little) {
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else {
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
    }
    for (png_uint_32 y = 0; y < height; ++y)
        png_write_row(png, rgb32.constScanLine(static_cast<int>(y)));
    png_write_end(png, info);
    return true;
}

} // namespace

std::optional<std::string> EncodePng(const QImage& picture)
{
    if (picture.isNull())
        return std::nullopt;
    const QImage rgb32 =
        picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return std::nullopt;
    png_infop info = png_create_info_struct(png);
    std::string bytes;
    // About what a full-screen chart packs into, so the buffer rarely grows.
    bytes.reserve(64 * 1024);
    const bool written = info != nullptr && WriteImage(png, info, rgb32, &bytes);
    png_destroy_write_struct(&png, &info);
    if (!written)
        return std::nullopt;
    return bytes;
}
