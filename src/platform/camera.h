// Camera and PhotoLibrary ports: take a picture, pick pictures.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct CapturedPicture {
  bool success = false;
  std::string path;     // below the documents directory
  int orientation = 1;  // EXIF orientation code recorded in the file (1 upright, 6, 3, 8 turned)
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
  // The chosen pictures, at least `least` and at most `most`; empty when the user cancelled.
  virtual void pick(int least, int most, std::function<void(std::vector<CapturedPicture>)> done) = 0;
};

}  // namespace platform
