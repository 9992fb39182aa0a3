#include "ui/collection/CollectionScan.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QTimer>

#include <string>
#include <vector>

#include "pipeline/AudioFiles.h"
#include "report/JsonReport.h"

namespace sonavue {

CollectionScan::CollectionScan(QString tool, QObject* parent) : QObject(parent), tool_(std::move(tool)) {
  connect(&process_, &QProcess::readyReadStandardOutput, this, &CollectionScan::readReports);
  connect(&process_, &QProcess::readyReadStandardError, this, [this] { errors_ += process_.readAllStandardError(); });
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

void CollectionScan::start(const QStringList& folders) {
  if (running()) {
    // The scan it replaces ends unheard.
    const QSignalBlocker quiet(process_);
    process_.kill();
    process_.waitForFinished(2000);
  }
  std::vector<std::string> inputs;
  QStringList arguments{"--db", "--verdict", "--json", "--"};
  for (const QString& folder : folders) {
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    inputs.push_back(absolute.toStdString());
    arguments << absolute;
  }
  total_ = static_cast<int>(expandInputs(inputs).size());
  done_ = 0;
  errors_.clear();
  stopping_ = false;
  if (total_ == 0) {
    // Nothing to judge: said at once, without running the tool.
    QTimer::singleShot(0, this, [this, folders] {
      emit finished(QString("No audio files in %1").arg(QDir::toNativeSeparators(folders.join(", "))), {}, false);
    });
    return;
  }
  process_.start(tool_, arguments);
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
    const auto json = nlohmann::json::parse(line.constBegin(), line.constEnd(), nullptr, false);
    if (json.is_discarded()) continue;
    if (const auto report = fromJson(json)) {
      ++done_;
      emit reportArrived(*report);
    }
  }
}

void CollectionScan::ended() {
  readReports();
  // The tool's notices start with its name; its summary is the line without.
  QString summary;
  QStringList notices;
  for (const QString& line : QString::fromUtf8(errors_).split('\n', Qt::SkipEmptyParts)) {
    if (line.startsWith("sonavue-cli: ")) {
      notices << line.mid(13).trimmed();
    } else {
      summary = line.trimmed();
    }
  }
  const bool stopped = stopping_;
  stopping_ = false;
  emit finished(summary, notices, stopped);
}

}  // namespace sonavue
