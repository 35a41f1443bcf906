// DeviceWindow: paints the last frame scaled; mouse and keys become touches and typing.
#include "device_window.h"

#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QPainter>

namespace runtime {

// Shows a picture kept by the caller, scaled to fill a raster window, and passes mouse, key and
// input method events on to the callbacks handed over here. The picture is held by reference, so
// it must outlive the window, and a repaint draws whatever it holds at that moment. Mouse
// positions are divided by the scale, so the callbacks get stage pixels; an empty callback is
// skipped.
DeviceWindow::DeviceWindow(const QImage& frame, Input input) : frame_(frame), input_(std::move(input)) {
  setTitle(QStringLiteral("KELO"));
  setFlag(Qt::MSWindowsFixedSizeDialogHint, true);
}

void DeviceWindow::setScale(double scale) {
  scale_ = scale;
  fitStage(frame_.size());
}

void DeviceWindow::fitStage(QSize stage) {
  // At scale 0.3 a 1125 x 2436 stage gives 337 x 730, fractions cut off. The floor of 1 keeps a
  // tiny scale from making an empty window, and equal minimum and maximum sizes keep the user from
  // resizing it.
  const QSize size(std::max(1, static_cast<int>(stage.width() * scale_)),
                   std::max(1, static_cast<int>(stage.height() * scale_)));
  setMinimumSize(size);
  setMaximumSize(size);
  resize(size);
}

void DeviceWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.drawImage(QRectF(0, 0, width(), height()), frame_);
}

void DeviceWindow::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  pressed_ = true;
  const QPointF s = toStage(e->position());
  if (input_.down) input_.down(static_cast<float>(s.x()), static_cast<float>(s.y()));
}

void DeviceWindow::mouseMoveEvent(QMouseEvent* e) {
  if (!pressed_) return;
  const QPointF s = toStage(e->position());
  if (input_.move) input_.move(static_cast<float>(s.x()), static_cast<float>(s.y()));
}

void DeviceWindow::mouseReleaseEvent(QMouseEvent* e) {
  // A release counts only after a left press seen here, so each `up` is paired with a `down`.
  if (e->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  const QPointF s = toStage(e->position());
  if (input_.up) input_.up(static_cast<float>(s.x()), static_cast<float>(s.y()));
}

void DeviceWindow::keyPressEvent(QKeyEvent* e) {
  if (input_.key) input_.key(*e);
}

void DeviceWindow::exposeEvent(QExposeEvent* e) {
  QRasterWindow::exposeEvent(e);
  if (isExposed() && !exposedOnce_) {
    // Expose events repeat when the window is covered or restored; the flag is set before the
    // callback, so even a nested expose cannot call it twice.
    exposedOnce_ = true;
    if (input_.exposed) input_.exposed();
  }
}

bool DeviceWindow::event(QEvent* e) {
  if (e->type() == QEvent::InputMethodQuery) {
    auto* q = static_cast<QInputMethodQueryEvent*>(e);
    if (q->queries() & Qt::ImEnabled) q->setValue(Qt::ImEnabled, true);
    q->accept();
    return true;
  }
  if (e->type() == QEvent::InputMethod) {
    auto* im = static_cast<QInputMethodEvent*>(e);
    // Text still being composed is ignored; it is passed on once the input method commits it.
    if (!im->commitString().isEmpty() && input_.commit) input_.commit(im->commitString().toStdString());
    im->accept();
    return true;
  }
  return QRasterWindow::event(e);
}

}  // namespace runtime
