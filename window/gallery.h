#pragma once
// `make gallery`: a screenshot of every screen of the build list, of every level's start and of a
// moment along its route (the vehicle driven a few seconds), and of every model side by side, each a
// PNG in one folder, with a contact sheet of them all (small pictures, each labelled) as
// contact-sheet.png, and each picture again at half size in half/. Each level picks the next vehicle,
// so the eight show in turn.

#include <cstdio>
#include <filesystem>

namespace convoy {

// Writes the pictures into `folder` (created if need be), saying each as it goes on `log`; 0 when
// every one was written, 1 when one could not be, 2 without a display.
int make_gallery(const std::filesystem::path& folder, std::FILE* log);

}  // namespace convoy
