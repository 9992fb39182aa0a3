#include "ui/frmError.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

#include "pipeline/Host.h"
#include "pipeline/modMisc.h"
#include "ui/WindowPlacement.h"

namespace sonavue {

frmError::frmError(const QString& title, const QString& message, int icon, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("frmError");
  setWindowTitle(title);
  setFixedSize(345, 136);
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
  eDesc_->setGeometry(80, 40, 257, 49);
  eDesc_->setReadOnly(true);
  eDesc_->setFrameStyle(QFrame::NoFrame);
  eDesc_->setBackgroundRole(QPalette::Window);
  eDesc_->viewport()->setBackgroundRole(QPalette::Window);

  command1_ = new QPushButton("OK", this);
  command1_->setObjectName("Command1");
  command1_->setGeometry(224, 104, 113, 25);
  command1_->setDefault(true);
  command1_->setFocus();
  connect(command1_, &QPushButton::clicked, this, &QDialog::accept);

  centreOnScreen(*this);
}

void showErrorDialog(QWidget* parent, const std::string& title, const std::string& message, int icon) {
  frmError dialog(QString::fromStdString(title), QString::fromStdString(expandLineBreaks(message, "\n")), icon,
                  parent);
  dialog.exec();
}

}  // namespace sonavue
