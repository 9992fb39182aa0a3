#pragma once
// The program's help: what the picture, the graph, the cutoff and the verdict
// mean, the keys, and the command-line tool. One window, kept while open.
#include <QDialog>

namespace sonavue {

class HelpWindow : public QDialog {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* parent);
  // The help's text, as the window shows it.
  static QString text();
};

}  // namespace sonavue
