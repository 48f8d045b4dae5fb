// mkart: renders one SVG picture at its own pixel size, or scaled to a given width (the menu
// icon's sizes), into a PNG with straight (not premultiplied) RGBA, the form the archive keeps.
//
//   mkart IN.svg OUT.png [WIDTH]
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

constexpr double kMaxSide = 4096;

int render(const std::string& in, const std::string& out, double to_width) {
  GError* err = nullptr;
  RsvgHandle* svg = rsvg_handle_new_from_file(in.c_str(), &err);
  if (svg == nullptr) {
    std::cerr << "mkart: " << in << ": " << (err ? err->message : "cannot be read") << '\n';
    if (err) {
      g_error_free(err);
    }
    return 1;
  }
  gdouble w = 0;
  gdouble h = 0;
  // A picture without a size of its own in pixels (a percentage, say) has no place on the board.
  if (!rsvg_handle_get_intrinsic_size_in_pixels(svg, &w, &h) || w < 1 || h < 1 || w > kMaxSide ||
      h > kMaxSide || w != std::floor(w) || h != std::floor(h)) {
    std::cerr << "mkart: " << in << ": needs whole-pixel width and height attributes of 1.."
              << kMaxSide << " (found " << w << " x " << h << ")\n";
    g_object_unref(svg);
    return 1;
  }
  if (to_width > 0) {
    // Scaled whole: the height must come out in whole pixels as well.
    const double to_height = h * to_width / w;
    if (to_height != std::floor(to_height)) {
      std::cerr << "mkart: " << in << ": " << w << " x " << h << " does not scale to " << to_width
                << " pixels wide in whole pixels\n";
      g_object_unref(svg);
      return 1;
    }
    w = to_width;
    h = to_height;
  }
  const int width = static_cast<int>(w);
  const int height = static_cast<int>(h);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  const RsvgRectangle viewport{0, 0, w, h};
  int rc = 0;
  if (!rsvg_handle_render_document(svg, cr, &viewport, &err)) {
    std::cerr << "mkart: " << in << ": " << (err ? err->message : "cannot be drawn") << '\n';
    if (err) {
      g_error_free(err);
    }
    rc = 1;
  }
  cairo_destroy(cr);
  if (rc == 0) {
    // cairo keeps premultiplied pixels and un-premultiplies them when it writes the PNG.
    const std::string tmp = out + ".tmp";
    const cairo_status_t st = cairo_surface_write_to_png(surface, tmp.c_str());
    if (st != CAIRO_STATUS_SUCCESS) {
      std::cerr << "mkart: " << out << ": " << cairo_status_to_string(st) << '\n';
      std::remove(tmp.c_str());
      rc = 1;
    } else if (std::rename(tmp.c_str(), out.c_str()) != 0) {
      std::cerr << "mkart: " << out << ": cannot be replaced\n";
      std::remove(tmp.c_str());
      rc = 1;
    }
  }
  cairo_surface_destroy(surface);
  g_object_unref(svg);
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  double to_width = 0;
  if (argc == 4) {
    char* end = nullptr;
    const long n = std::strtol(argv[3], &end, 10);
    if (*argv[3] == '\0' || *end != '\0' || n < 1 || n > static_cast<long>(kMaxSide)) {
      std::cerr << "mkart: WIDTH must be a whole number of pixels, 1.." << kMaxSide << ", not '"
                << argv[3] << "'\n";
      return 2;
    }
    to_width = static_cast<double>(n);
  }
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: mkart IN.svg OUT.png [WIDTH]\n";
    return 2;
  }
  return render(argv[1], argv[2], to_width);
}
