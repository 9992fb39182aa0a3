// Build tool: renders the scalable icon into the PNG sizes of the hicolor theme.
//   render-icons ICON.svg OUTPUT_FOLDER SIZE...   (writes OUTPUT_FOLDER/SIZExSIZE/NAME.png)
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s ICON.svg OUTPUT_FOLDER SIZE...\n", argv[0]);
    return 2;
  }
  QSvgRenderer svg{QString::fromLocal8Bit(argv[1])};
  if (!svg.isValid()) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 1;
  }
  // The name drops only the last suffix: "app.svg" becomes "app.png".
  const QString name = QFileInfo(QString::fromLocal8Bit(argv[1])).completeBaseName() + ".png";
  for (int i = 3; i < argc; ++i) {
    const int size = QString::fromLocal8Bit(argv[i]).toInt();
    // A size that does not parse gives 0 and ends the run with 2, keeping any sizes already
    // written.
    if (size <= 0) return 2;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The whole image serves as the viewport, so the icon is scaled to fill each size.
    svg.render(&painter);
    painter.end();
    const QString folder = QString::fromLocal8Bit(argv[2]) + QString("/%1x%1").arg(size);
    // A size of 48 writes OUTPUT_FOLDER/48x48/app.png, creating missing folders first.
    if (!QDir().mkpath(folder) || !image.save(folder + "/" + name)) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(folder + "/" + name));
      return 1;
    }
  }
  return 0;
}
