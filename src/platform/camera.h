// Camera and PhotoLibrary ports: take a picture, pick pictures.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct CapturedPicture {
  bool success = false;
  std::string path;     // below the documents directory
  int orientation = 0;  // degrees the picture must turn to stand upright
};

class Camera {
 public:
  virtual ~Camera() = default;
  virtual bool available() const = 0;
  virtual void takePicture(std::function<void(CapturedPicture)> done) = 0;
};

class PhotoLibrary {
 public:
  virtual ~PhotoLibrary() = default;
  virtual bool available() const = 0;
  // The chosen pictures; empty when the user cancelled.
  virtual void pick(std::function<void(std::vector<CapturedPicture>)> done) = 0;
};

}  // namespace platform
