/*
 * Shows a modal error dialog: a standard critical or warning icon, the title in bold and the
 * message in a frameless, read-only text box that looks like a label. The constructor creates the
 * widgets, then fitToMessage measures the message. From that measurement it sizes the text box,
 * and the dialog's size and the OK button's position follow from the box. showErrorDialog converts
 * the strings, expands the message's line breaks and blocks in exec until the dialog is closed.
 */
#include "ui/frmError.h"

#include "ui/TextFit.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <string>

#include "core/Failure.h"
#include "core/modMisc.h"
#include "ui/WindowPlacement.h"

namespace sonavue {

frmError::frmError(const QString& title, const QString& message, int icon, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("frmError");
  setWindowTitle(title);
  setModal(true);

  icon_ = new QLabel(this);
  icon_->setObjectName("Picture1");
  icon_->setGeometry(24, 16, 49, 41);
  icon_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Only kIconError gives the critical icon; any other value shows the warning icon.
  const auto standardIcon = icon == kIconError ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxWarning;
  icon_->setPixmap(style()->standardIcon(standardIcon).pixmap(32, 32));

  title_ = new QLabel(title, this);
  title_->setObjectName("e_title");
  QFont bold("MS Sans Serif");
  bold.setBold(true);
  title_->setFont(bold);
  designGeometry(*title_, QRect(80, 16, 257, 17));
  fitToText(*title_);  // taller where the desktop's font is larger

  description_ = new QPlainTextEdit(message, this);
  description_->setObjectName("e_desc");
  description_->setReadOnly(true);
  description_->setFrameStyle(QFrame::NoFrame);
  description_->setBackgroundRole(QPalette::Window);
  description_->viewport()->setBackgroundRole(QPalette::Window);
  // No wrapping by default: fitToMessage turns wrapping on only when the message is wider than the
  // maximum width.
  description_->setLineWrapMode(QPlainTextEdit::NoWrap);
  description_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  ok_ = new QPushButton("OK", this);
  ok_->setObjectName("Command1");
  ok_->setDefault(true);
  ok_->setFocus();
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

  fitToMessage(message);
  centreOnScreen(*this);
}

// As designed when the message fits; otherwise the text box grows (wider
// first, up to a readable width, then taller with long lines wrapped) and the
// dialog and its button move with it.
void frmError::fitToMessage(const QString& message) {
  constexpr QRect kDesc(80, 40, 257, 49);
  constexpr int kMaxWidth = 620;
  const QFontMetrics metrics(description_->font());
  // Both document margins plus 4 pixels are subtracted from the box width before any text is
  // measured against it.
  const int padding = 2 * static_cast<int>(description_->document()->documentMargin()) + 4;
  int widest = 0;
  for (const QString& line : message.split('\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
  // The box is never narrower than designed nor wider than 620. A widest line of 100 pixels keeps
  // 257; one of 700 pixels is held at 620 and wrapped.
  const int width = std::clamp(widest + padding, kDesc.width(), kMaxWidth);
  if (widest + padding > kMaxWidth) description_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  int lines = 0;
  for (const QString& line : message.split('\n')) {
    lines += std::max(1, (metrics.horizontalAdvance(line) + width - padding - 1) / (width - padding));
  }
  const int height = std::max(kDesc.height(), lines * metrics.lineSpacing() + padding);
  description_->setGeometry(kDesc.x(), kDesc.y(), width, height);
  // The height gained over the designed 49 pixels pushes the button and the dialog's bottom edge
  // down by the same amount.
  const int grownY = height - kDesc.height();
  title_->resize(std::max(width, title_->sizeHint().width()), title_->height());
  // The designed dialog leaves 8 pixels right of the text box and the button.
  const int dialogWidth = std::max({345, description_->geometry().right() + 9, title_->geometry().right() + 9});
  // The button sits at the right: in the designed 345-wide dialog it spans 224..337, leaving 8
  // pixels.
  ok_->setGeometry(dialogWidth - 121, 104 + grownY, 113, 25);
  setFixedSize(dialogWidth, 136 + grownY);
}

void showErrorDialog(QWidget* parent, const std::string& title, const std::string& message, int icon) {
  frmError dialog(QString::fromStdString(title), QString::fromStdString(expandLineBreaks(message, "\n")), icon,
                  parent);
  dialog.exec();
}

}  // namespace sonavue
