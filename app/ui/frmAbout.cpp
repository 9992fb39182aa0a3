/*
 * Builds the About dialog: a logo painted pixel by pixel from the program's palette, a bold title,
 * the version, the legal notice and, when kWebSite is not empty, a clickable address. Each text
 * label is placed at its designed rectangle and adjusted to its text by the local label helper.
 * After all children exist, every label is grown to its size hint and the widest right edge sets
 * the dialog's width, which then recentres the OK button and stretches both frames before the
 * dialog is centred on screen.
 */
#include "ui/frmAbout.h"

#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

#include <algorithm>
#include <cmath>

#include "analysis/ColourMap.h"
#include "export/PictureFile.h"
#include "ui/TextFit.h"
#include "ui/Version.h"
#include "ui/WindowPlacement.h"

namespace sonavue {
namespace {

// Creates an Arial label (bold on request), places it at its designed rectangle and lets fitToText
// adjust it. The widening at the end of the constructor finds these labels through findChildren.
QLabel* label(QWidget* parent, const char* name, const QString& text, QRect geometry, bool bold = false) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  QFont font("Arial");
  font.setBold(bold);
  l->setFont(font);
  designGeometry(*l, geometry);
  fitToText(*l);
  return l;
}

}  // namespace

QPixmap sonavueLogo() {
  // A small spectrogram with a lowpass edge, in the program's own colours.
  QImage image(152, 82, QImage::Format_RGB32);
  const Palette palette = buildPalette();
  for (int y = 0; y < 82; ++y) {
    for (int x = 0; x < 152; ++x) {
      // The lowpass edge wobbles around row 24: 6·sin truncates to -6..6, so the edge row lies
      // between 18 and 30. At x = 0 it is exactly 24.
      const int edge = 24 + static_cast<int>(6 * std::sin(x / 9.0));
      // Rows above the edge get dim levels 20..44. Rows below get 120 + 0..109, less y/2, so they
      // darken towards the bottom: at y = 81 the range is 80..189. For example, x = 0 and y = 0
      // gives 20.
      const int level = y < edge ? 20 + (x * 7 + y * 3) % 25 : 120 + (y * 97 + x * 31) % 110 - y / 2;
      // The clamp keeps the palette index within 0..254 whatever the formula gives.
      const Colour c = palette[static_cast<std::size_t>(std::clamp(level, 0, 254))];
      image.setPixel(x, y, qtColour(c));
    }
  }
  QPainter painter(&image);
  painter.setPen(QPen(Qt::red, 1));
  // The red line is drawn at the edge's mean row, 24.
  painter.drawLine(0, 24, 151, 24);
  QFont font("Arial", 15, QFont::Bold);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 44, 152, 30), Qt::AlignCenter, "Sonavue");
  return QPixmap::fromImage(image);
}

QString versionText(int major, int minor, int revision) {
  return QString("Version %1.%2  Build %3").arg(major).arg(minor).arg(revision);
}

void openWebSite(const QString& address) { QDesktopServices::openUrl(QUrl(address)); }

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("frmAbout");
  const QString title = "Sonavue";
  setWindowTitle("About " + title);

  auto* frame1 = new QFrame(this);
  frame1->setObjectName("Frame1");
  frame1->setGeometry(-8, -64, 380, 66);
  frame1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  auto* image2 = new QLabel(this);
  image2->setObjectName("Image2");
  image2->setGeometry(10, 32, 152, 82);
  image2->setPixmap(sonavueLogo());
  label(this, "Label1", title, QRect(175, 32, 129, 17), true);
  label(this, "Label2", versionText(SONAVUE_VERSION_MAJOR, SONAVUE_VERSION_MINOR, SONAVUE_VERSION_PATCH),
        QRect(176, 57, 185, 17));
  label(this, "Label3", kLegalNotice, QRect(176, 82, 113, 17));
  if (*kWebSite != '\0') {
    auto* link = label(this, "Label4", kWebSite, QRect(176, 107, 177, 17));
    QPalette blue = link->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    link->setPalette(blue);
    link->setCursor(Qt::PointingHandCursor);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(link, &QLabel::linkActivated, this, [](const QString& address) { openWebSite(address); });
    // The text is replaced by an anchor whose href is the address itself, so linkActivated hands
    // openWebSite the address. The size hint measured at the end of the constructor is that of
    // this anchor text.
    link->setText(QString("<a href=\"%1\" style=\"color: blue\">%1</a>").arg(kWebSite));
  }
  auto* frame2 = new QFrame(this);
  frame2->setObjectName("Frame2");
  frame2->setGeometry(-8, 144, 377, 65);
  frame2->setFrameStyle(QFrame::Box | QFrame::Sunken);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("Command1");
  ok->setGeometry(138, 161, 88, 25);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  // Texts wider than their designed labels widen them, and the box with them;
  // the button stays in the middle and the lines span the box.
  int right = 0;
  for (QLabel* l : findChildren<QLabel*>()) right = std::max(right, growToHint(*l));
  // The width never drops below the designed 364, and 8 pixels are kept right of the widest label.
  // A widest right edge of 400 gives 408.
  const int width = std::max(364, right + 8);
  setFixedSize(width, 197);
  // The button keeps its row and is centred horizontally: with a width of 408 and a button 88 wide
  // it moves to x = 160.
  ok->move((width - ok->width()) / 2, ok->y());
  // Both frames start at x = -8, so they reach past the right edge by 8 and 5 pixels, as in the
  // designed 364-wide box.
  frame1->resize(width + 16, frame1->height());
  frame2->resize(width + 13, frame2->height());
  centreOnScreen(*this);
}

}  // namespace sonavue
