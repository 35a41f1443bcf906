// Linking codes: "VRF" followed by a random token from the CSPRNG; the store keeps only a
// digest of the token. Each code is written as a QR picture for the scanner.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "store.h"

namespace school {

inline constexpr const char* kLinkCodePrefix = "VRF";

// A new token: 16 random bytes as 32 lower-case hex digits.
std::string newLinkToken();
// The digest under which a token is stored.
std::string linkTokenDigest(const std::string& token);
// Mints a code for the card, valid from `now` for `expiresIn` seconds, and keeps its digest
// in the store; returns the code ("VRF" + token).
std::string mintLinkCode(Store& store, const std::string& cardId, int64_t now, int64_t expiresIn);
// The modules of a QR code holding `text` (error correction M), row by row; true is dark.
struct QrModules {
  int width = 0;
  std::vector<bool> dark;
  bool at(int x, int y) const { return dark[static_cast<size_t>(y) * width + x]; }
};
QrModules qrModules(const std::string& text);
// PNG bytes of a QR code holding `text` (8 pixels a module, 4-module quiet zone).
std::string qrPng(const std::string& text);
// Writes the QR picture of `code` to <dataDir>/codes/<code>.png; returns the path.
std::filesystem::path writeCodePicture(const std::filesystem::path& dataDir, const std::string& code);

}  // namespace school
