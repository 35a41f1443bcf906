// SimCamera and SimPhotoLibrary: a camera whose sensor shows the pictures of a folder in turn
// and a photo library that offers the pictures of a folder, each reporting the orientation
// recorded in the file (EXIF) as a phone's services do.
#pragma once

#include <QString>
#include <QThreadPool>
#include <functional>
#include <string>
#include <vector>

#include "app_thread.h"
#include "platform/camera.h"
#include "qt_files.h"
#include "system_layer.h"

namespace runtime {

// The EXIF orientation code recorded in the picture file at `path` (1 when none).
int exifOrientation(const QString& path);
// The pictures (JPEG, PNG) of `dir`, sorted by name.
std::vector<QString> picturesIn(const QString& dir);

class SimCamera : public platform::Camera {
 public:
  SimCamera(AppThread& thread, SystemLayer& layer, QtFiles& files, const std::string& dir);
  ~SimCamera() override;
  bool available() const override;
  // Shows the camera's view; the shutter hands a copy of the sensor's file, as taken.
  void takePicture(std::function<void(platform::CapturedPicture)> done) override;

 private:
  AppThread& thread_;
  SystemLayer& layer_;
  QtFiles& files_;
  QString dir_;
  size_t next_ = 0;  // the sensor shows the folder's pictures in turn
  int taken_ = 0;
  QThreadPool pool_;
};

class SimPhotoLibrary : public platform::PhotoLibrary {
 public:
  SimPhotoLibrary(AppThread& thread, SystemLayer& layer, QtFiles& files, const std::string& dir);
  ~SimPhotoLibrary() override;
  bool available() const override;
  // One picture is chosen from the grid (a phone's single pick; `most` above 1 is offered as one).
  void pick(int least, int most, std::function<void(std::vector<platform::CapturedPicture>)> done) override;

 private:
  AppThread& thread_;
  SystemLayer& layer_;
  QtFiles& files_;
  QString dir_;
  QThreadPool pool_;
};

}  // namespace runtime
