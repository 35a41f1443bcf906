// Platform: references to every port, handed to the app.
#pragma once

#include "platform/biometrics.h"
#include "platform/camera.h"
#include "platform/device.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/haptics.h"
#include "platform/http.h"
#include "platform/image_codec.h"
#include "platform/md5.h"
#include "platform/permissions.h"
#include "platform/push.h"
#include "platform/qr_encoder.h"
#include "platform/reachability.h"
#include "platform/rotation_sensor.h"
#include "platform/scanner.h"
#include "platform/social_login.h"
#include "platform/timers.h"

namespace platform {

// Gathers the port references through which app code reaches the device, such as the timers that
// the profile panel hands to its spinner. It owns none of them, so each port must outlive the
// struct and its copies. Reference members must all be bound at initialisation and can't be
// reseated.
struct Platform {
  Http& http;
  Timers& timers;
  Files& files;
  ImageCodec& imageCodec;
  QrEncoder& qr;
  Md5& md5;
  Device& device;
  Reachability& reachability;
  RotationSensor& rotation;
  Dialogs& dialogs;
  Haptics& haptics;
  Push& push;
  Biometrics& biometrics;
  FacebookLogin& facebook;
  LineLogin& line;
  Camera& camera;
  PhotoLibrary& photos;
  Scanner& scanner;
  Permissions& permissions;
};

}  // namespace platform
