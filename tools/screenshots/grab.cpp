// Saves a rectangle of the X screen as PNG: what is visible there, other windows on top included
// (a message box over the main window). Used by `make screenshots`, which starts Xvfb for it.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <cstdio>

int main(int argc, char* argv[]) {
  QGuiApplication application(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  bool ok = args.size() == 6;
  int values[4] = {};
  for (int i = 0; ok && i < 4; ++i) values[i] = args.at(i + 1).toInt(&ok);
  if (!ok) {
    std::fprintf(stderr, "usage: %s x y width height output.png\n", argc > 0 ? argv[0] : "kolibra_grab");
    return 2;
  }
  QScreen* screen = QGuiApplication::primaryScreen();
  const QImage image = screen->grabWindow(0, values[0], values[1], values[2], values[3]).toImage();
  if (image.isNull() || !image.convertToFormat(QImage::Format_RGB32).save(args.at(5), "PNG")) {
    std::fprintf(stderr, "could not save %s\n", qPrintable(args.at(5)));
    return 1;
  }
  return 0;
}
