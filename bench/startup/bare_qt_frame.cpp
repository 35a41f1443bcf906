// The bare reference program: opens an offscreen window of a phone's size, draws one frame
// and exits.
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QTimer>

namespace {

class OneFrame : public QRasterWindow {
 protected:
  void paintEvent(QPaintEvent*) override {
    const QRect all(0, 0, width(), height());
    QPainter p(this);
    p.fillRect(all, QColor(0xF2, 0xF2, 0xF4));
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.drawText(all, Qt::AlignCenter, QStringLiteral("KELO"));
    p.end();
    QTimer::singleShot(0, qApp, &QGuiApplication::quit);
  }
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  OneFrame window;
  window.resize(1125, 2436);
  window.show();
  window.update();
  // Never hang a benchmark run on a platform that does not paint.
  QTimer::singleShot(10000, &app, [] { QGuiApplication::exit(1); });
  return app.exec();
}
