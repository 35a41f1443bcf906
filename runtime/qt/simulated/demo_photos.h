// Demo photos of our own drawing for the simulated camera and photo library: JPEG files, one
// of them stored turned with an EXIF orientation, one a 12-megapixel camera photo.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

namespace runtime {

// `jpeg` with an EXIF block that records orientation `code` (1 to 8) after its start marker.
QByteArray withExifOrientation(const QByteArray& jpeg, int code);
// A drawn scene (sky, hills, a school building, a tree), `seed` varying its colours.
QImage drawScene(int width, int height, unsigned seed);
// Writes the demo photos into `dir` (created when missing); the files written, or empty when
// a write failed.
std::vector<QString> writeDemoPhotos(const QString& dir);

}  // namespace runtime
