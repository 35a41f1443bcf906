// Re-encoding of taken pictures: what the server stores and serves is its own encoding of the
// pixels, so no block of the sender's file (EXIF with a GPS position, XMP, ICC, comments, PNG
// text chunks, or data hidden after the picture) ever passes through.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace school {

// A JPEG comes back as a baseline JPEG with no marker but the picture's own (no JFIF, EXIF,
// XMP, ICC or comment), stood upright as its EXIF orientation said; a PNG as an 8-bit RGBA
// PNG with no chunk but IHDR, IDAT and IEND. nullopt when the bytes do not decode whole.
std::optional<std::string> reencodePicture(std::string_view bytes);

}  // namespace school
