// PictureCapture: camera and photo library for the picture screens.
#pragma once

namespace kelo {

class AppShell;

class PictureCapture {
 public:
  explicit PictureCapture(AppShell& app);

 private:
  AppShell& app;
};

}  // namespace kelo
