#pragma once
// An image resource for the window tests: a red picture of the size, written
// as "<folder>/png/<number>.png"; true when it was written.

#include <cairo.h>

#include <filesystem>
#include <string>

inline bool WriteRedImageResource(const std::filesystem::path& folder, int number, int width, int height) {
    std::filesystem::create_directories(folder / "png");
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    const std::string path = (folder / "png" / (std::to_string(number) + ".png")).string();
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}
