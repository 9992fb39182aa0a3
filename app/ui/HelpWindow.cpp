/*
 * A self-deleting dialog that shows the help page, bundled as a Qt resource, in a text browser
 * above a Close button.
 */
#include "ui/HelpWindow.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace sonavue {

QString HelpWindow::text() {
  QFile file(":/help/help.html");
  // A resource that cannot be read gives an empty text, so the window opens blank instead of
  // failing.
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent) {
  setObjectName("frmHelp");
  setWindowTitle("Sonavue Help");
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  auto* browser = new QTextBrowser(this);
  browser->setObjectName("helpText");
  // Links are not handed to an outside browser.
  browser->setOpenExternalLinks(false);
  browser->setHtml(text());
  layout->addWidget(browser);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // The Close button emits rejected, which is connected to close; with WA_DeleteOnClose, closing
  // also deletes the dialog.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  layout->addWidget(buttons);
  // About 70 characters wide and 30 lines high in the font the desktop uses, at any scaling.
  const QFontMetrics metrics(browser->font());
  resize(metrics.averageCharWidth() * 78, metrics.lineSpacing() * 32);
}

}  // namespace sonavue
