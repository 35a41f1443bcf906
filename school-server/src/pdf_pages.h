// A PDF of A4 pages, each one grey picture filling its page.
#pragma once

#include <string>
#include <vector>

#include "text_raster.h"

namespace school {

// The PDF bytes: one A4 page a picture, the picture compressed (Flate) at its own resolution.
std::string pdfOfPages(const std::vector<GreyPicture>& pages);

}  // namespace school
