// kelo-demo-photos DIR: writes the demo photos for --camera-dir and --photos-dir.
#include <QGuiApplication>
#include <cstdio>

#include "demo_photos.h"

// Writes the demo photos into the given folder and prints their paths; exits with 2 on wrong
// usage, 1 when none was written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kelo-demo-photos DIR\n");
    return 2;
  }
  // Has to precede QGuiApplication, which chooses its platform plugin when built.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const std::vector<QString> written = runtime::writeDemoPhotos(QString::fromLocal8Bit(argv[1]));
  if (written.empty()) {
    std::fprintf(stderr, "kelo-demo-photos: could not write the photos into %s\n", argv[1]);
    return 1;
  }
  for (const QString& f : written) std::printf("%s\n", qPrintable(f));
  return 0;
}
