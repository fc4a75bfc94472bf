// The one test translation unit that compiles stb_image's implementation (for reading screenshots).
#ifdef CONVOY_WINDOW
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#endif
