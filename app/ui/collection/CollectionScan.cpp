#include "ui/collection/CollectionScan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QTimer>

#include <string>
#include <vector>

#include "report/JsonReport.h"

namespace sonavue {

CollectionScan::CollectionScan(QString tool, QObject* parent) : QObject(parent), tool_(std::move(tool)) {
  connect(&process_, &QProcess::readyReadStandardOutput, this, &CollectionScan::readReports);
  connect(&process_, &QProcess::finished, this, &CollectionScan::ended);
  connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    errors_ = QString("Could not run %1: %2\n").arg(tool_, process_.errorString()).toUtf8();
    ended();
  });
}

CollectionScan::~CollectionScan() {
  // The window is going: the tool must not run on without it.
  disconnect(&process_, nullptr, this, nullptr);
  if (running()) {
    process_.terminate();
    if (!process_.waitForFinished(2000)) process_.kill();
    process_.waitForFinished(1000);
  }
}

void CollectionScan::start(const QStringList& folders, bool checkFully, bool again) {
  std::vector<std::string> paths;
  for (const QString& folder : folders) paths.push_back(QFile::encodeName(QFileInfo(folder).absoluteFilePath()).toStdString());
  start(paths, checkFully, again);
}

void CollectionScan::start(const std::vector<std::string>& paths, bool checkFully, bool again) {
  if (running()) {
    // The scan it replaces ends unheard.
    const QSignalBlocker quiet(process_);
    process_.kill();
    process_.waitForFinished(2000);
  }
  // The tool walks the folders itself (off this window's thread) and says how many files it found.
  QStringList arguments{"--db", "--verdict", "--events"};
  // Judged from windows where they suffice; a full check reads every frame anyway.
  arguments << (checkFully ? "--verify" : "--quick");
  if (again) arguments << "--rescan";
  // The names go on standard input as bytes: an argument would have to be text.
  arguments << "--files-from" << "-";
  folders_.clear();
  for (const std::string& path : paths) folders_ << QFile::decodeName(QByteArray::fromStdString(path));
  total_ = 0;
  done_ = 0;
  summary_.clear();
  notices_.clear();
  withoutAudio_ = false;
  stopping_ = false;
  process_.start(tool_, arguments);
  for (const std::string& path : paths) {
    process_.write(path.data(), static_cast<qint64>(path.size()));
    process_.write("", 1);
  }
  process_.closeWriteChannel();
}

void CollectionScan::stop() {
  if (!running()) return;
  stopping_ = true;
  process_.terminate();
  // A tool that does not end when asked is ended.
  QTimer::singleShot(3000, this, [this] {
    if (stopping_ && running()) process_.kill();
  });
}

void CollectionScan::readReports() {
  while (process_.canReadLine()) {
    const QByteArray line = process_.readLine();
    const auto event = nlohmann::json::parse(line.constBegin(), line.constEnd(), nullptr, false);
    if (!event.is_object()) continue;
    const std::string type = event.value("type", "");
    if (type == "report") {
      if (const auto report = fromJson(event.value("report", nlohmann::json()))) {
        ++done_;
        emit reportArrived(*report);
      }
    } else if (type == "progress") {
      total_ = event.value("total", 0);
      emit filesCounted();
    } else if (type == "notice") {
      if (event.value("kind", "") == "no-audio") {
        withoutAudio_ = true;
      } else {
        notices_ << QString::fromStdString(event.value("text", ""));
      }
    } else if (type == "summary") {
      summary_ = QString::fromStdString(event.value("text", ""));
    }
  }
}

void CollectionScan::ended() {
  readReports();
  QString summary = summary_;
  if (withoutAudio_ && total_ == 0) summary = QString("No audio files in %1").arg(QDir::toNativeSeparators(folders_.join(", ")));
  if (summary.isEmpty() && !errors_.isEmpty()) summary = QString::fromUtf8(errors_).trimmed();
  const bool stopped = stopping_;
  stopping_ = false;
  emit finished(summary, notices_, stopped);
}

}  // namespace sonavue
