// Picture upload: read the capture again, stand it upright, cut the shown part, scale, encode.
#include "server/picture_upload.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/platform.h"
#include "server/link.h"
#include "shell/app_state.h"
#include "shell/picture_flow.h"

namespace kelo::picture_upload {
namespace {

// Larger captures are read no larger than this, as the devices show no more.
constexpr int kMostRead = 8192;

}  // namespace

std::optional<platform::CropPart> shownPart(const ui::Node& holder, const ui::Rect& frame) {
  const ui::Node* p = picture_flow::preview(holder);
  if (!p) return std::nullopt;
  const ui::Rect b = p->bounds();
  if (b.w <= 0 || b.h <= 0) return std::nullopt;
  const float x0 = std::max(b.x, frame.x);
  const float y0 = std::max(b.y, frame.y);
  const float x1 = std::min(b.right(), frame.right());
  const float y1 = std::min(b.y + b.h, frame.y + frame.h);
  if (x1 <= x0 || y1 <= y0) return std::nullopt;
  return platform::CropPart{(x0 - b.x) / b.w, (y0 - b.y) / b.h, (x1 - x0) / b.w, (y1 - y0) / b.h};
}

void send(platform::Platform& platform, Link& link, const AppState& state, int mode, const wire::Fields& set,
          const std::string& file, const platform::CropPart& part, int maxSide,
          std::function<void(const wire::Form&)> done, std::function<void(int status)> refused) {
  platform::ImageCodec& codec = platform.imageCodec;
  platform::Files& files = platform.files;
  // One file per upload, so that two uploads under way never share one.
  static unsigned next = 0;
  const std::string prepared = state.PREFIX + "/Upload/picture-" + std::to_string(++next) + ".jpg";
  const int turn = state.capturedTurn;
  // Read large enough that the part still has `maxSide` pixels along its longer side (its
  // shorter share of the picture decides; the cut is scaled down to `maxSide` after).
  const double fraction = std::min(part.w, part.h);
  const int readSide = fraction > 0 ? std::min(kMostRead, static_cast<int>(std::ceil(maxSide / fraction))) : 0;

  auto fail = std::make_shared<std::function<void(int)>>(std::move(refused));
  auto sendPrepared = [&files, &link, mode, set, prepared, done = std::move(done), fail](bool written) {
    if (!written) {
      files.remove(prepared);
      return (*fail)(0);
    }
    link.postUpload(
        mode, set, prepared,
        [&files, prepared, done](const wire::Form& reply) {
          files.remove(prepared);
          done(reply);
        },
        [&files, prepared, fail](int status) {
          files.remove(prepared);
          (*fail)(status);
        });
  };
  auto encode = [&codec, prepared, sendPrepared](platform::ImagePtr cut) {
    if (!cut) return sendPrepared(false);
    codec.encodeJpegFile(std::move(cut), prepared, sendPrepared);
  };
  auto cutOut = [&codec, part, maxSide, encode](platform::ImagePtr upright) {
    if (!upright) return encode(nullptr);
    codec.crop(std::move(upright), part, maxSide, encode);
  };
  codec.decodeFileFitted(file, readSide, [&codec, turn, cutOut](platform::ImagePtr read) {
    if (!read || turn == 0) return cutOut(std::move(read));
    codec.rotate(std::move(read), turn, cutOut);
  });
}

}  // namespace kelo::picture_upload
