#pragma once
// Square one-colour PNG images as the application's image resources, in a
// folder of the test's own for as long as the object lives.

#include <cairo.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "mac/paint/gui_resources.h"

class ResourceImages {
public:
    ResourceImages() {
        char previous[260] = {};
        LGuiGetResourcesFolder(previous);
        previous_ = previous;
        folder_ = testing::TempDir() + "outline-images-" + std::to_string(::getpid());
        std::filesystem::create_directories(folder_ + "/png");
        LGuiSetResourcesFolder(folder_.c_str());
    }
    ~ResourceImages() {
        LGuiSetResourcesFolder(previous_.c_str());
        std::filesystem::remove_all(folder_);
    }
    ResourceImages(const ResourceImages&) = delete;
    ResourceImages& operator=(const ResourceImages&) = delete;

    // "png/<number>.png", side x side pixels of one colour (0..255).
    void Add(int number, int side, int r, int g, int b) const {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, r / 255.0, g / 255.0, b / 255.0);
        cairo_paint(cr);
        cairo_destroy(cr);
        const std::string path = folder_ + "/png/" + std::to_string(number) + ".png";
        EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
    }

private:
    std::string folder_;
    std::string previous_;
};
