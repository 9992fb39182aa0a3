#pragma once
// A scan of folders for the collection window: the command-line tool judges
// the files in worker processes of its own (a file that crashes a decoder
// never takes the window down) and keeps each result in the results store,
// so a scan that was stopped resumes where it was, and an unchanged file is
// not judged twice.
#include <QObject>
#include <QProcess>
#include <QStringList>

#include <string>
#include <vector>

#include "pipeline/FileReport.h"

namespace sonavue {

class CollectionScan final : public QObject {
  Q_OBJECT
 public:
  // `tool`: the command-line tool's program file.
  explicit CollectionScan(QString tool, QObject* parent = nullptr);
  ~CollectionScan() override;

  // Starts judging the audio files below `folders` (a scan under way stops
  // first); `checkFully` also decodes every frame again to find damage.
  // `again`: judged anew even where the store has a report (rows chosen to be judged again).
  void start(const QStringList& folders, bool checkFully = false, bool again = false);
  // The same for files or folders named by their bytes, as the file system has them.
  void start(const std::vector<std::string>& paths, bool checkFully = false, bool again = false);
  // Stops the scan: what was judged so far stays in the store.
  void stop();
  bool running() const { return process_.state() != QProcess::NotRunning; }
  int total() const { return total_; }
  int done() const { return done_; }
  // The tool went through every file and gave its summary.
  bool complete() const { return !summary_.isEmpty(); }

 signals:
  void reportArrived(const sonavue::FileReport& report);
  // The tool has found the files it will judge: total() is known.
  void filesCounted();
  // The scan ended: `summary` is the tool's count of verdicts (or why it
  // could not run), `notices` what it said about the results store;
  // `stopped` when stop() ended it.
  void finished(const QString& summary, const QStringList& notices, bool stopped);

 private:
  void readReports();
  void ended();

  QString tool_;
  QProcess process_;
  QStringList folders_;
  QByteArray errors_;  // why the tool could not run
  QString summary_;
  QStringList notices_;
  bool withoutAudio_ = false;
  int total_ = 0;
  int done_ = 0;
  bool stopping_ = false;
};

}  // namespace sonavue
