// Device port: identity, device facts, screen, locale, keep-awake, status bar, orientation.
#pragma once

#include <functional>
#include <string>

namespace platform {

struct DeviceFacts {
  std::string uid;    // vendor-scoped unique identifier
  std::string name;   // device name
  std::string brand;  // "Apple" selects Apple behaviour
  std::string manufacturer;
  std::string type;  // device designation
  std::string model;
  std::string sku;       // product designation
  std::string phone;     // the service's phone value
  std::string country;   // locale country
  std::string language;  // locale language, e.g. "th"
  std::string localeId;  // full locale identifier, e.g. "th_TH@calendar=buddhist"
};

enum class Orientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

class Device {
 public:
  virtual ~Device() = default;
  virtual DeviceFacts facts() const = 0;
  // Screen density as the platform reports it (dots per inch) and the screen's pixel size.
  virtual double dpi() const = 0;
  virtual int screenWidth() const = 0;
  virtual int screenHeight() const = 0;
  virtual bool supportsVibration() const = 0;
  virtual void keepAwake(bool on) = 0;
  virtual void setStatusBar(bool light, bool immersive) = 0;
  // The orientation now (a start in landscape reports no change), and after each change.
  virtual Orientation orientation() const = 0;
  virtual void onOrientationChange(std::function<void(Orientation)> fn) = 0;
  // Minutes that the device's local time is ahead of UTC now (the locale's time zone).
  virtual int utcOffsetMinutes() const = 0;
};

}  // namespace platform
