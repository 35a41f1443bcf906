// Linking codes and their QR pictures.
#include "link_codes.h"

#include <qrencode.h>

#include <fstream>
#include <stdexcept>
#include <vector>

#include "crypto.h"
#include "images.h"

namespace school {

std::string newLinkToken() { return randomHex(16); }

std::string linkTokenDigest(const std::string& token) { return sha256Hex(token); }

// The token itself is not handed to the store, which gets just its digest, so the returned code is
// the one place it can be read. The expiry is stored as a moment, not a duration: now 1000 with
// expiresIn 3600 stores 4600.
std::string mintLinkCode(Store& store, const std::string& cardId, int64_t now, int64_t expiresIn) {
  const std::string token = newLinkToken();
  store.addLinkCode(linkTokenDigest(token), cardId, now, now + expiresIn);
  return kLinkCodePrefix + token;
}

QrModules qrModules(const std::string& text) {
  // Version 0 lets the library pick the smallest symbol that fits. Byte mode and the final 1
  // (case-sensitive) keep the token's lower-case hex digits as they are.
  QRcode* qr = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
  if (!qr) throw std::runtime_error("QR encoding failed");
  QrModules m;
  m.width = qr->width;
  m.dark.resize(static_cast<size_t>(qr->width) * qr->width);
  // Bit 0 of a libqrencode module is its colour; the higher bits describe its role and must be
  // masked off.
  for (size_t i = 0; i < m.dark.size(); ++i) m.dark[i] = qr->data[i] & 1;
  QRcode_free(qr);
  return m;
}

std::string qrPng(const std::string& text) {
  const QrModules qr = qrModules(text);
  constexpr int kScale = 8, kQuiet = 4;
  // A code 29 modules wide gives (29 + 8) * 8 = 296 pixels a side.
  const int size = (qr.width + 2 * kQuiet) * kScale;
  std::vector<uint8_t> grey(static_cast<size_t>(size) * size, 255);
  for (int y = 0; y < qr.width; ++y) {
    for (int x = 0; x < qr.width; ++x) {
      if (!qr.at(x, y)) continue;
      for (int dy = 0; dy < kScale; ++dy) {
        for (int dx = 0; dx < kScale; ++dx) {
          grey[static_cast<size_t>((y + kQuiet) * kScale + dy) * size + (x + kQuiet) * kScale + dx] = 0;
        }
      }
    }
  }
  return encodeGreyPng(size, size, grey);
}

std::filesystem::path writeCodePicture(const std::filesystem::path& dataDir, const std::string& code) {
  const std::filesystem::path dir = dataDir / "codes";
  std::filesystem::create_directories(dir);
  const std::filesystem::path path = dir / (code + ".png");
  // Encoded before the file is opened, so a failure here does not truncate an existing picture.
  const std::string png = qrPng(code);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
  return path;
}

}  // namespace school
