// convoy_gallery FOLDER: the pictures `make gallery` shows (see window/gallery.h).

#include <cstdio>

#include "window/gallery.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: convoy_gallery FOLDER (run under xvfb-run where there is no display)\n");
    return 2;
  }
  return convoy::make_gallery(argv[1], stderr);
}
