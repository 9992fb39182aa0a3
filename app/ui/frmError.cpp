#include "ui/frmError.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

#include "pipeline/Host.h"
#include "pipeline/modMisc.h"
#include "ui/WindowPlacement.h"

namespace sonavue {

frmError::frmError(const QString& title, const QString& message, int icon, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("frmError");
  setWindowTitle(title);
  setModal(true);

  picture1_ = new QLabel(this);
  picture1_->setObjectName("Picture1");
  picture1_->setGeometry(24, 16, 49, 41);
  picture1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  const auto standardIcon = icon == kIconError ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxWarning;
  picture1_->setPixmap(style()->standardIcon(standardIcon).pixmap(32, 32));

  eTitle_ = new QLabel(title, this);
  eTitle_->setObjectName("e_title");
  eTitle_->setGeometry(80, 16, 257, 17);
  QFont bold("MS Sans Serif");
  bold.setBold(true);
  eTitle_->setFont(bold);

  eDesc_ = new QPlainTextEdit(message, this);
  eDesc_->setObjectName("e_desc");
  eDesc_->setReadOnly(true);
  eDesc_->setFrameStyle(QFrame::NoFrame);
  eDesc_->setBackgroundRole(QPalette::Window);
  eDesc_->viewport()->setBackgroundRole(QPalette::Window);
  eDesc_->setLineWrapMode(QPlainTextEdit::NoWrap);
  eDesc_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  command1_ = new QPushButton("OK", this);
  command1_->setObjectName("Command1");
  command1_->setDefault(true);
  command1_->setFocus();
  connect(command1_, &QPushButton::clicked, this, &QDialog::accept);

  fitToMessage(message);
  centreOnScreen(*this);
}

// As designed when the message fits; otherwise the text box grows (wider
// first, up to a readable width, then taller with long lines wrapped) and the
// dialog and its button move with it.
void frmError::fitToMessage(const QString& message) {
  constexpr QRect kDesc(80, 40, 257, 49);
  constexpr int kMaxWidth = 620;
  const QFontMetrics metrics(eDesc_->font());
  const int padding = 2 * static_cast<int>(eDesc_->document()->documentMargin()) + 4;
  int widest = 0;
  for (const QString& line : message.split('\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
  const int width = std::clamp(widest + padding, kDesc.width(), kMaxWidth);
  if (widest + padding > kMaxWidth) eDesc_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  int lines = 0;
  for (const QString& line : message.split('\n')) {
    lines += std::max(1, (metrics.horizontalAdvance(line) + width - padding - 1) / (width - padding));
  }
  const int height = std::max(kDesc.height(), lines * metrics.lineSpacing() + padding);
  eDesc_->setGeometry(kDesc.x(), kDesc.y(), width, height);
  const int grownY = height - kDesc.height();
  eTitle_->resize(std::max(width, eTitle_->sizeHint().width()), eTitle_->height());
  // The designed dialog leaves 8 pixels right of the text box and the button.
  const int dialogWidth = std::max({345, eDesc_->geometry().right() + 9, eTitle_->geometry().right() + 9});
  command1_->setGeometry(dialogWidth - 121, 104 + grownY, 113, 25);
  setFixedSize(dialogWidth, 136 + grownY);
}

void showErrorDialog(QWidget* parent, const std::string& title, const std::string& message, int icon) {
  frmError dialog(QString::fromStdString(title), QString::fromStdString(expandLineBreaks(message, "\n")), icon,
                  parent);
  dialog.exec();
}

}  // namespace sonavue
