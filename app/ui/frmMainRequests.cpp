// What the main window is asked to open, and from where: the command line,
// another launch's hand-over, a drop, the collection; the files that wait
// their turn (File > Next File).
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QWindow>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/StatusPanel.h"
#include "ui/frmMain.h"

namespace sonavue {

QStringList frmMain::launchPaths(const QStringList& arguments) {
  if (arguments.isEmpty()) return {};
  const auto names = [](const QString& path) { return QFileInfo::exists(path); };
  // Absolute (links left as they are): the recent files, the title and a window
  // started elsewhere must find the file again.
  const auto absolute = [](const QStringList& paths) {
    QStringList made;
    for (const QString& path : paths) made << QFileInfo(path).absoluteFilePath();
    return made;
  };
  const QString whole = arguments.join(' ');
  if (names(whole)) return absolute({whole});
  const QString unquoted = QString(whole).remove('"');
  if (arguments.size() == 1 || names(unquoted)) return absolute({unquoted});
  // Several paths, as a file manager passes a selection: each on its own.
  QStringList paths;
  for (const QString& argument : arguments) paths << (names(argument) ? argument : QString(argument).remove('"'));
  return absolute(paths);
}

void frmMain::openRequest(const QStringList& paths) {
  // Folders alone go to the collection window, which comes to the front itself.
  if (!onlyFolders(paths)) bringToFront();
  openPaths(paths);
}

bool frmMain::onlyFolders(const QStringList& paths) {
  return !paths.isEmpty() && std::all_of(paths.begin(), paths.end(), [](const QString& p) { return QFileInfo(p).isDir(); });
}

void frmMain::bringToFront() {
  // Minimized, behind others or on another workspace: restored and raised, as far as the desktop allows.
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
  if (QWindow* window = windowHandle()) window->requestActivate();
}

void frmMain::openPaths(const QStringList& paths) {
  QStringList files;
  for (const QString& path : paths) {
    if (QFileInfo(path).isDir()) {
      openFolder(path);
    } else {
      files << path;
    }
  }
  openFiles(files);
}

void frmMain::openFiles(const QStringList& paths) {
  std::vector<std::string> names;
  for (const QString& path : paths) names.push_back(path.toStdString());
  openFileNames(names);
}

void frmMain::openFileNames(const std::vector<std::string>& names) {
  if (names.empty()) return;
  waiting_.insert(waiting_.end(), names.begin() + (opening_ ? 0 : 1), names.end());
  if (opening_) {
    showWaiting();
    return;
  }
  runOpen(names.front());
}

QStringList frmMain::waitingFiles() const {
  QStringList files;
  for (const std::string& name : waiting_) files << QString::fromStdString(name);
  return files;
}

void frmMain::mnuNext_Click() {
  if (opening_ || waiting_.empty()) return;
  std::string next = std::move(waiting_.front());
  waiting_.erase(waiting_.begin());
  runOpen(std::move(next));
}

void frmMain::showWaiting() {
  mnuNext_->setText(waiting_.empty() ? QString("Next File")
                                     : QString("Next File (%1 waiting)").arg(static_cast<qsizetype>(waiting_.size())));
  mnuNext_->setEnabled(!waiting_.empty() && !opening_ && mnuOpen_->isEnabled());
  if (!waiting_.empty()) mnuNext_->setToolTip(QString::fromStdString(waiting_.front()));
  if (opening_) statusPanel_->setWaiting(static_cast<int>(waiting_.size()));
}

void frmMain::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* mime = event->mimeData();
  if (!mime->hasUrls()) return;
  for (const QUrl& url : mime->urls()) {
    if (url.isLocalFile()) {
      event->acceptProposedAction();
      return;
    }
  }
}

void frmMain::dropEvent(QDropEvent* event) {
  QStringList files;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) files << url.toLocalFile();
  }
  if (files.isEmpty()) return;
  event->acceptProposedAction();
  raise();
  activateWindow();
  // After the drop has finished: the file manager waits for it, the open may take a while.
  QMetaObject::invokeMethod(this, [this, files] { openPaths(files); }, Qt::QueuedConnection);
}

}  // namespace sonavue
