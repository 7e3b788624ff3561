/*
 * Draws vector shapes, text and pixel blocks with cairo into an ARGB image in memory. Path methods
 * build up a current path, colour and gradient methods set the source, and Fill or Stroke paints
 * the one with the other. The context keeps path, source, font and transform between calls, so the
 * order of calls matters. Pixel and WritePng read the result back.
 */
#include "platform/Canvas.h"

#include <cairo.h>

#include <cmath>
#include <cstring>

namespace platform {

struct Canvas::Impl {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
};

Canvas::Canvas(int width, int height) : m_impl(std::make_unique<Impl>()), m_width(width), m_height(height)
{
    m_impl->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    m_impl->cr = cairo_create(m_impl->surface);
    // The canvas starts fully transparent.
    Clear();
}

Canvas::~Canvas()
{
    // The context goes first, then the canvas's own reference to the surface it drew on.
    cairo_destroy(m_impl->cr);
    cairo_surface_destroy(m_impl->surface);
}

void Canvas::RoundedRect(double x, double y, double width, double height, double radius)
{
    cairo_t* cr = m_impl->cr;
    // At most half the shorter side, so corners cannot overlap: 100 by 20 with radius 15 uses 10,
    // and the short ends become half circles.
    radius = std::fmin(radius, std::fmin(width, height) / 2);
    // Without a new sub-path, cairo would draw a line from the current point to the first arc. The
    // straight sides need no calls, as cairo joins one arc to the next; with y pointing down the
    // corners run clockwise from the top right.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void Canvas::Ellipse(double cx, double cy, double rx, double ry)
{
    cairo_t* cr = m_impl->cr;
    // A scale of zero cannot be inverted and would put the whole context into a lasting error
    // state.
    if (rx <= 0 || ry <= 0)
        return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    // Restoring brings back the transform but leaves the path, which cairo does not save. A later
    // Stroke therefore has an even pen width instead of one stretched by rx and ry.
    cairo_restore(cr);
}

void Canvas::MoveTo(double x, double y) { cairo_move_to(m_impl->cr, x, y); }
void Canvas::LineTo(double x, double y) { cairo_line_to(m_impl->cr, x, y); }
void Canvas::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    cairo_curve_to(m_impl->cr, x1, y1, x2, y2, x3, y3);
}
void Canvas::ClosePath() { cairo_close_path(m_impl->cr); }

void Canvas::SetColor(const CanvasColor& c)
{
    cairo_set_source_rgba(m_impl->cr, c.red, c.green, c.blue, c.alpha);
}

void Canvas::SetLinearGradient(double x0, double y0, double x1, double y1, const CanvasColor& from,
                               const CanvasColor& to)
{
    cairo_pattern_t* pattern = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(pattern, 0, from.red, from.green, from.blue, from.alpha);
    cairo_pattern_add_color_stop_rgba(pattern, 1, to.red, to.green, to.blue, to.alpha);
    cairo_set_source(m_impl->cr, pattern);
    // The context holds its own reference to the pattern, so this one is released at once.
    cairo_pattern_destroy(pattern);
}

void Canvas::SetRadialGradient(double cx, double cy, double radius, const CanvasColor& inner,
                               const CanvasColor& outer)
{
    // The inner circle has radius 0, so the first colour sits at the centre; past the outer radius
    // the second colour carries on.
    cairo_pattern_t* pattern = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(pattern, 0, inner.red, inner.green, inner.blue, inner.alpha);
    cairo_pattern_add_color_stop_rgba(pattern, 1, outer.red, outer.green, outer.blue, outer.alpha);
    cairo_set_source(m_impl->cr, pattern);
    cairo_pattern_destroy(pattern);
}

void Canvas::Fill(bool keepPath)
{
    // A plain fill uses up the path; keeping it lets a Stroke outline the same shape.
    if (keepPath)
        cairo_fill_preserve(m_impl->cr);
    else
        cairo_fill(m_impl->cr);
}

void Canvas::Stroke(double lineWidth, bool keepPath)
{
    cairo_set_line_width(m_impl->cr, lineWidth);
    cairo_set_line_join(m_impl->cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(m_impl->cr, CAIRO_LINE_CAP_ROUND);
    if (keepPath)
        cairo_stroke_preserve(m_impl->cr);
    else
        cairo_stroke(m_impl->cr);
}

void Canvas::Clear()
{
    cairo_t* cr = m_impl->cr;
    // The clearing operator must not outlast this call, or later drawing would erase too.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_restore(cr);
}

void Canvas::SetAntialias(bool on)
{
    cairo_set_antialias(m_impl->cr, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

namespace {

// Called before both measuring and drawing, so the two use the same face and size whatever was
// selected earlier.
void SelectFace(cairo_t* cr, double size, bool bold)
{
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

} // namespace

double Canvas::TextWidth(const std::string& utf8, double size, bool bold)
{
    SelectFace(m_impl->cr, size, bold);
    cairo_text_extents_t extents;
    cairo_text_extents(m_impl->cr, utf8.c_str(), &extents);
    // The advance, unlike the width of the ink, counts spaces at the ends, which is what placing
    // text needs.
    return extents.x_advance;
}

void Canvas::Text(double x, double y, const std::string& utf8, double size, bool bold, bool centred)
{
    cairo_t* cr = m_impl->cr;
    // A text 40 wide centred on x = 100 starts at 80. y is the baseline in either case.
    if (centred)
        x -= TextWidth(utf8, size, bold) / 2;
    SelectFace(cr, size, bold);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, utf8.c_str());
    // Showing text leaves a current point at its end, from which a following LineTo would start.
    // This also drops a path under way, so text does not belong between MoveTo and Fill.
    cairo_new_path(cr);
}

void Canvas::Save() { cairo_save(m_impl->cr); }
void Canvas::Restore() { cairo_restore(m_impl->cr); }
void Canvas::Translate(double dx, double dy) { cairo_translate(m_impl->cr, dx, dy); }
void Canvas::Rotate(double radians) { cairo_rotate(m_impl->cr, radians); }
void Canvas::Scale(double sx, double sy) { cairo_scale(m_impl->cr, sx, sy); }

CanvasPixel Canvas::Pixel(int x, int y) const
{
    CanvasPixel out;
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return out;
    // Finishes pending drawing before the bytes are read directly.
    cairo_surface_flush(m_impl->surface);
    const unsigned char* data = cairo_image_surface_get_data(m_impl->surface);
    int stride = cairo_image_surface_get_stride(m_impl->surface);
    // Native-endian premultiplied ARGB words.
    uint32_t word = 0;
    std::memcpy(&word, data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, 4);
    out.alpha = static_cast<uint8_t>(word >> 24);
    // Fully transparent pixels carry no colour, and dividing by their alpha is impossible.
    if (out.alpha == 0)
        return out;
    // Stored colours are already multiplied by alpha: 64 at alpha 128 is 127.5 and comes back as
    // 128.
    auto unpremultiply = [&](uint32_t v) {
        return static_cast<uint8_t>(std::fmin(255.0, std::round(v * 255.0 / out.alpha)));
    };
    out.red = unpremultiply((word >> 16) & 0xFF);
    out.green = unpremultiply((word >> 8) & 0xFF);
    out.blue = unpremultiply(word & 0xFF);
    return out;
}

void Canvas::DrawPixels(int x, int y, int width, int height, const CanvasPixel* pixels)
{
    if (width <= 0 || height <= 0)
        return;
    cairo_surface_t* block = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_flush(block);
    unsigned char* data = cairo_image_surface_get_data(block);
    int stride = cairo_image_surface_get_stride(block);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const CanvasPixel& p = pixels[static_cast<size_t>(row) * width + column];
            // Adding 127 rounds to the nearest value: 200 at alpha 128 becomes 100. The result
            // never exceeds alpha, as cairo's format requires.
            auto premultiply = [&](uint8_t v) { return static_cast<uint32_t>((v * p.alpha + 127) / 255); };
            uint32_t word = static_cast<uint32_t>(p.alpha) << 24 | premultiply(p.red) << 16 |
                            premultiply(p.green) << 8 | premultiply(p.blue);
            std::memcpy(data + static_cast<size_t>(row) * stride + static_cast<size_t>(column) * 4, &word, 4);
        }
    }
    // Tells cairo that the bytes changed behind its back, so it does not use older contents.
    cairo_surface_mark_dirty(block);
    cairo_t* cr = m_impl->cr;
    // Saving brings back the caller's colour afterwards but not the path: one under way would be
    // filled along with the rectangle and is gone after the fill.
    cairo_save(cr);
    // The block's top left corner lies at x, y under the current transform, and its transparent
    // pixels let the canvas show through.
    cairo_set_source_surface(cr, block, x, y);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(block);
}

bool Canvas::WritePng(const std::string& path) const
{
    cairo_surface_flush(m_impl->surface);
    // False when the file cannot be written.
    return cairo_surface_write_to_png(m_impl->surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace platform
