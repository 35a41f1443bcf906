// WebImageCodec: bytes to a Blob to an ImageBitmap to RGBA pixels, and back to PNG bytes.
#include "web_image_codec.h"

#include <emscripten.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/image_crop.h"

namespace runtime::web {
namespace {

// Decodes and answers through kelo_image_decoded (width 0 when the bytes are no picture).
EM_JS(void, kelo_image_decode, (runtime::web::WebImageCodec* owner, int id, const char* bytes, int length, int maxSide), {
  const blob = new Blob([HEAPU8.slice(bytes, bytes + length)]);
  const fail = () => Module._kelo_image_decoded(owner, id, 0, 0, 0);
  createImageBitmap(blob, {imageOrientation: 'from-image', premultiplyAlpha: 'none'})
      .then(async (bitmap) => {
        let w = bitmap.width, h = bitmap.height;
        if (maxSide > 0 && Math.max(w, h) > maxSide) {
          // The longer side is brought down to maxSide and the shape kept: 4000 by 3000 with
          // maxSide 1000 gives k 0.25 and 1000 by 750. The floor of 1 keeps a very thin picture
          // from rounding to no height.
          const k = maxSide / Math.max(w, h);
          w = Math.max(1, Math.round(w * k));
          h = Math.max(1, Math.round(h * k));
          // The size is known only after the first decode, so the blob is decoded a second time,
          // straight to the fitted size.
          const fitted = await createImageBitmap(blob, {
            imageOrientation: 'from-image', premultiplyAlpha: 'none', resizeWidth: w, resizeHeight: h,
            resizeQuality: 'high'
          });
          // Closing the full-size bitmap gives its memory back at once instead of waiting for the
          // garbage collector.
          bitmap.close();
          bitmap = fitted;
        }
        const canvas = new OffscreenCanvas(w, h);
        const context = canvas.getContext('2d');
        context.drawImage(bitmap, 0, 0);
        bitmap.close();
        const pixels = context.getImageData(0, 0, w, h).data;
        const at = Module._malloc(pixels.length);
        HEAPU8.set(pixels, at);
        Module._kelo_image_decoded(owner, id, w, h, at);
        Module._free(at);
      })
      .catch(fail);
});

// Straight RGBA pixels to PNG bytes (JPEG when `jpeg`; the canvas writes no metadata into
// either), answered through kelo_image_encoded (empty on failure).
EM_JS(void, kelo_image_encode, (runtime::web::WebImageCodec* owner, int id, int w, int h, const std::uint8_t* rgba,
                                int jpeg), {
  const answer = (bytes) => {
    const at = Module._malloc(bytes.length + 1);
    HEAPU8.set(bytes, at);
    Module._kelo_image_encoded(owner, id, at, bytes.length);
    Module._free(at);
  };
  try {
    const canvas = new OffscreenCanvas(w, h);
    // slice copies the pixels out of the heap, so encoding can go on after the caller's vector is
    // gone. It also gives a buffer holding just these pixels, where a view's buffer would be the
    // whole heap.
    const data = new ImageData(new Uint8ClampedArray(HEAPU8.slice(rgba, rgba + w * h * 4).buffer), w, h);
    canvas.getContext('2d').putImageData(data, 0, 0);
    canvas.convertToBlob(jpeg ? {type: 'image/jpeg', quality: 0.88} : {type: 'image/png'})
        .then((blob) => blob.arrayBuffer())
        .then((buffer) => answer(new Uint8Array(buffer)))
        .catch(() => answer(new Uint8Array(0)));
  } catch (e) {
    // This covers what throws before the promise chain exists, such as a canvas size the browser
    // refuses; the chain's own catch covers the rest.
    answer(new Uint8Array(0));
  }
});

}  // namespace

// The bytes need to live only until this returns: the script copies them into its Blob before
// anything asynchronous begins. The id ties the later answer to its callback.
void WebImageCodec::start(std::string bytes, int maxSide, platform::ImageDone done) {
  const int id = next_++;
  decoding_[id] = std::move(done);
  kelo_image_decode(this, id, bytes.data(), static_cast<int>(bytes.size()), maxSide);
}

void WebImageCodec::decode(std::string bytes, platform::ImageDone done) { start(std::move(bytes), 0, std::move(done)); }

void WebImageCodec::decodeFile(const std::string& path, platform::ImageDone done) {
  decodeFileFitted(path, 0, std::move(done));
}

// A file that cannot be read answers null through events_.later; otherwise its bytes take the same
// path as decode, where maxSide 0 means no limit.
void WebImageCodec::decodeFileFitted(const std::string& path, int maxSide, platform::ImageDone done) {
  std::optional<std::string> bytes = files_.read(path);
  if (!bytes) {
    events_.later([done = std::move(done)] { done(nullptr); });
    return;
  }
  start(std::move(*bytes), maxSide, std::move(done));
}

// The script frees rgba as soon as this returns, so the pixels are copied here. The callback
// leaves the map before it runs, so it may start another decode, and a second answer for the same
// id finds nothing.
void WebImageCodec::decoded(int id, int width, int height, const std::uint8_t* rgba) {
  const auto it = decoding_.find(id);
  if (it == decoding_.end()) return;
  platform::ImageDone done = std::move(it->second);
  decoding_.erase(it);
  std::shared_ptr<platform::Image> image;
  if (width > 0 && height > 0) {
    image = std::make_shared<platform::Image>();
    image->width = width;
    image->height = height;
    image->pixels.assign(rgba, rgba + static_cast<size_t>(width) * height * 4);
    // Colours are stored multiplied by alpha, rounded to nearest: 200 at alpha 128 gives (25600 +
    // 127) / 255 = 100. Opaque pixels keep their values.
    for (size_t i = 0; i < image->pixels.size(); i += 4) {
      const unsigned a = image->pixels[i + 3];
      for (size_t c = 0; c < 3; ++c) image->pixels[i + c] = static_cast<std::uint8_t>((image->pixels[i + c] * a + 127) / 255);
    }
  }
  events_.deliver([&] { done(image); });
}

void WebImageCodec::encodePng(platform::ImagePtr image, platform::BytesDone done) {
  encode(std::move(image), false, std::move(done));
}

void WebImageCodec::encode(platform::ImagePtr image, bool jpeg, platform::BytesDone done) {
  if (!image || image->width <= 0 || image->height <= 0) {
    events_.later([done = std::move(done)] { done(std::string()); });
    return;
  }
  // The canvas takes straight colours: the premultiplied ones are divided back.
  std::vector<std::uint8_t> straight = image->pixels;
  // This undoes the multiplication in decoded, up to rounding: 100 at alpha 128 gives (25500 + 64)
  // / 128 = 199. Alpha 0 would divide by zero and 255 needs no change; the cap at 255 holds a
  // colour larger than its alpha.
  for (size_t i = 0; i < straight.size(); i += 4) {
    const unsigned a = straight[i + 3];
    if (a == 0 || a == 255) continue;
    for (size_t c = 0; c < 3; ++c) straight[i + c] = static_cast<std::uint8_t>(std::min(255u, (straight[i + c] * 255 + a / 2) / a));
  }
  const int id = next_++;
  // The callback is stored before the call because a failure in the script can answer before
  // kelo_image_encode returns.
  encoding_[id] = std::move(done);
  kelo_image_encode(this, id, image->width, image->height, straight.data(), jpeg ? 1 : 0);
}

void WebImageCodec::encoded(int id, std::string png) {
  const auto it = encoding_.find(id);
  if (it == encoding_.end()) return;
  platform::BytesDone done = std::move(it->second);
  encoding_.erase(it);
  events_.deliver([&] { done(std::move(png)); });
}

// Empty bytes mean the encoding failed, and the file is then left unwritten. The path is captured
// by value, since the answer comes after the caller's string may be gone.
void WebImageCodec::encodePngFile(platform::ImagePtr image, const std::string& path, platform::StoreDone done) {
  encodePng(std::move(image), [this, path, done = std::move(done)](std::string png) {
    done(!png.empty() && files_.write(path, png));
  });
}

void WebImageCodec::encodeJpegFile(platform::ImagePtr image, const std::string& path, platform::StoreDone done) {
  encode(std::move(image), true, [this, path, done = std::move(done)](std::string jpeg) {
    done(!jpeg.empty() && files_.write(path, jpeg));
  });
}

// The cropping is done here and now; just the answer waits for events_.later. A null picture
// answers null.
void WebImageCodec::crop(platform::ImagePtr image, const platform::CropPart& part, int maxSide,
                         platform::ImageDone done) {
  platform::ImagePtr out = image ? platform::cropPicture(*image, part, maxSide) : nullptr;
  events_.later([out, done = std::move(done)] { done(out); });
}

void WebImageCodec::rotate(platform::ImagePtr image, int degrees, platform::ImageDone done) {
  // Any multiple of 90 comes down to 0 to 3 quarter turns clockwise: -90 gives -1, then 3, and 450
  // gives 5, then 1. Other angles are cut toward zero to a whole quarter.
  const int turn = ((degrees / 90) % 4 + 4) % 4;
  std::shared_ptr<platform::Image> out;
  if (image) {
    out = std::make_shared<platform::Image>();
    const int w = image->width, h = image->height;
    out->width = turn % 2 ? h : w;
    out->height = turn % 2 ? w : h;
    out->pixels.resize(image->pixels.size());
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        int nx = x, ny = y;
        // In a picture 3 wide and 2 high, the top left pixel (0, 0) goes to (1, 0), the top right
        // of a result 2 wide and 3 high.
        if (turn == 1) nx = h - 1 - y, ny = x;  // a quarter clockwise
        if (turn == 2) nx = w - 1 - x, ny = h - 1 - y;
        if (turn == 3) nx = y, ny = w - 1 - x;
        const auto* from = &image->pixels[(static_cast<size_t>(y) * w + x) * 4];
        std::copy(from, from + 4, &out->pixels[(static_cast<size_t>(ny) * out->width + nx) * 4]);
      }
    }
  }
  events_.later([out, done = std::move(done)] { done(out); });
}

}  // namespace runtime::web

// The script calls this by its plain C name, and the keep-alive mark stops the linker from
// dropping it. The owner is a bare pointer, so the codec must outlive its exchanges.
extern "C" EMSCRIPTEN_KEEPALIVE void kelo_image_decoded(runtime::web::WebImageCodec* owner, int id, int width,
                                                        int height, const std::uint8_t* rgba) {
  owner->decoded(id, width, height, rgba);
}

// The length is passed because the encoded bytes may contain zeros; the string is a copy, made
// before the script frees its buffer.
extern "C" EMSCRIPTEN_KEEPALIVE void kelo_image_encoded(runtime::web::WebImageCodec* owner, int id, const char* png,
                                                        int length) {
  owner->encoded(id, std::string(png, static_cast<size_t>(length)));
}
