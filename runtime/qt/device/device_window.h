// DeviceWindow: the device screen on the desktop; the mouse is the finger.
#pragma once

#include <QImage>
#include <QRasterWindow>
#include <functional>
#include <string>

namespace runtime {

class DeviceWindow : public QRasterWindow {
 public:
  struct Input {
    std::function<void(float x, float y)> down, move, up;  // stage pixels
    std::function<void(QKeyEvent&)> key;
    std::function<void(const std::string& utf8)> commit;  // input method text
    std::function<void()> exposed;                        // first time on screen
  };

  DeviceWindow(const QImage& frame, Input input);
  // Window size = stage size times `scale`.
  void setScale(double scale);
  double scale() const { return scale_; }
  void fitStage(QSize stage);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void exposeEvent(QExposeEvent* e) override;
  bool event(QEvent* e) override;

 private:
  QPointF toStage(QPointF p) const { return p / scale_; }

  const QImage& frame_;
  Input input_;
  double scale_ = 1;
  bool pressed_ = false;
  bool exposedOnce_ = false;
};

}  // namespace runtime
