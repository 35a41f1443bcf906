// kelo: the KELO app on a simulated device screen (a window, or offscreen).
#include <QGuiApplication>
#include <iostream>

#include "device_runtime.h"
#include "options.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto options = runtime::parseOptions(args, error);
  if (!options) {
    std::cerr << "kelo: " << error << "\n\n" << runtime::usage();
    return 2;
  }
  if (options->help) {
    std::cout << runtime::usage();
    return 0;
  }
  if (options->offscreen) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication qapp(argc, argv);
  QGuiApplication::setApplicationName("kelo");
  runtime::DeviceRuntime device(*options);
  return device.run();
}
