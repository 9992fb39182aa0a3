// The collection window: its model sorts by values and keeps one row per
// file; a real scan (the command-line tool and its results store) fills the
// table, filters, opens a row in the main window, exports the tool's CSV,
// resumes after a stop and remembers its columns.
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>

#include <filesystem>
#include <string>

#include "TextFits.h"
#include "support/Tools.h"
#include "core/ProgramLayout.h"
#include "WindowFixture.h"
#include "ui/collection/AlbumModel.h"
#include "ui/collection/CollectionFilter.h"
#include "ui/collection/CollectionModel.h"
#include "ui/collection/CollectionWindow.h"

namespace sonavue {

class CollectionWindowTest : public test::WindowFixture {
  Q_OBJECT

  static FileReport judged(const std::string& file, VerdictClass kind, double seconds, double confidence) {
    FileReport r;
    r.file = file;
    r.ok = r.analysed = true;
    r.audio.samplerate = 44100;
    r.audio.samplecount = static_cast<std::int64_t>(seconds * 44100);
    r.verdict = Verdict{};
    r.verdict->kind = kind;
    r.verdict->confidence = confidence;
    return r;
  }

  // The rows shown, by the File column.
  static QStringList shown(const QAbstractItemModel& model) {
    QStringList files;
    for (int row = 0; row < model.rowCount(); ++row) files << model.index(row, CollectionModel::File).data().toString();
    return files;
  }

  // `seconds` of a sine (`hz`) or of white noise (hz 0) as a 16-bit WAV, made by sox.
  QString made(const QString& name, int hz, int seconds = 4) {
    const QString path = QString::fromStdString((*dir_ / "music" / name.toStdString()).string());
    std::filesystem::create_directories(*dir_ / "music");
    const QStringList tone = hz > 0 ? QStringList{"sine", QString::number(hz)} : QStringList{"whitenoise"};
    QStringList arguments{"-R", "-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", QString::number(seconds)};
    arguments << tone << "vol" << "0.5";
    [&] { QCOMPARE(QProcess::execute("sox", arguments), 0); }();
    return path;
  }

  static QString toolCsv(const QString& file) {
    QProcess tool;
    tool.start(QString::fromStdString((programLayout().programFolder / "sonavue-cli").string()),
               {"--verdict", "--format", "csv", file});
    tool.waitForFinished(60000);
    return QString::fromUtf8(tool.readAllStandardOutput());
  }

 private slots:
  void init() { makeSettings(); }

  void theModelKeepsOneRowPerFileSortsByValueAndFilters() {
    CollectionModel model;
    CollectionFilter filter;
    filter.setSourceModel(&model);
    model.upsert(judged("/m/a/long.flac", VerdictClass::Lossless, 100, 1));
    model.upsert(judged("/m/b/short.mp3", VerdictClass::Lossy, 5, 0.9));
    FileReport broken;
    broken.file = "/m/b/broken.mp3";
    broken.error = Failure{"Failed to read metadata", "Could not sync to first header", 0};
    model.upsert(broken);
    // Judged again: the row is replaced, not added.
    model.upsert(judged("/m/b/short.mp3", VerdictClass::Lossy, 5, 0.95));
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.index(1, CollectionModel::Confidence).data().toString(), QString("95%"));
    QCOMPARE(model.index(2, CollectionModel::VerdictColumn).data().toString(), QString("failed"));

    // Durations sort as numbers ("5.0 s" before "1:40"), descending too.
    filter.sort(CollectionModel::Duration, Qt::AscendingOrder);
    QCOMPARE(shown(filter), QStringList({"broken.mp3", "short.mp3", "long.flac"}));
    filter.sort(CollectionModel::Duration, Qt::DescendingOrder);
    QCOMPARE(shown(filter).first(), QString("long.flac"));

    filter.setRowClass(RowClass::Lossy);
    QCOMPARE(shown(filter), QStringList({"short.mp3"}));
    filter.setRowClass(RowClass::Failed);
    QCOMPARE(shown(filter), QStringList({"broken.mp3"}));
    filter.setRowClass(std::nullopt);
    filter.setText("/M/A");  // folders match too, whatever the case
    QCOMPARE(shown(filter), QStringList({"long.flac"}));
    filter.setText("sync");  // and a failure's reason
    QCOMPARE(shown(filter), QStringList({"broken.mp3"}));
    model.upsert(judged("/m/Bj\u00f6rk/J\u00f3ga.flac", VerdictClass::Lossless, 200, 1));
    filter.setText("bjork");  // without accents or case
    QCOMPARE(shown(filter), QStringList({"J\u00f3ga.flac"}));
    FileReport tagged = judged("/m/c/07.flac", VerdictClass::Lossless, 200, 1);
    tagged.info.tags = Tags{"Bj\u00f6rk", "Homogenic", "J\u00f3ga"};
    model.upsert(tagged);
    filter.setText("homogenic");  // the album's tag
    QCOMPARE(shown(filter), QStringList({"07.flac"}));

    // Damaged: rows of any class whose full check found damage.
    FileReport cut = judged("/m/b/cut.flac", VerdictClass::Lossless, 60, 1);
    cut.integrity = Integrity{{IntegrityFinding{IntegrityFinding::Kind::ShorterThanStated, 0, -1, 10, 20}}};
    model.upsert(cut);
    filter.setText("");
    filter.setRowClass(RowClass::Damaged);
    QCOMPARE(shown(filter), QStringList({"cut.flac"}));
  }

  void albumsSumTheirTracksAndSortByTrackNumber() {
    CollectionModel model;
    CollectionFilter filter;
    filter.setSourceModel(&model);
    AlbumModel albums(model, filter);
    for (int track = 1; track <= 12; ++track) {
      // Named against their numbers' order, so that sorting by album must use the numbers.
      FileReport r = judged("/m/Album/" + std::string(1, char('a' + 12 - track)) + ".flac",
                            track < 12 ? VerdictClass::Lossy : VerdictClass::Lossless, 200, 1);
      r.info.tags = Tags{"Artist", "Album", "Title", track};
      if (track < 12) r.verdict->source = VerdictSource{VerdictSource::Kind::FrameGrid, "MP3", 0, 16000, false};
      model.upsert(r);
    }
    model.upsert(judged("/m/loose/x.wav", VerdictClass::Inconclusive, 10, 0));
    FileReport broken;
    broken.file = "/m/loose/broken.mp3";
    broken.error = Failure{"Failed to read metadata", "Could not sync to first header", 0};
    model.upsert(broken);

    const auto summaries = [&] {
      albums.rebuild();
      QStringList rows;
      for (int row = 0; row < albums.rowCount(); ++row) {
        rows << albums.index(row, AlbumModel::Album).data().toString() + " | " +
                    albums.index(row, AlbumModel::Artist).data().toString() + " | " +
                    albums.index(row, AlbumModel::Summary).data().toString();
      }
      return rows;
    };
    QCOMPARE(summaries(), QStringList({"Album | Artist | 11 of 12 tracks lossy, MP3 grid",
                                       "loose |  | 2 tracks; 1 inconclusive; 1 failed"}));
    // An album shows when one of its tracks passes the filter, with all its tracks summed.
    filter.setRowClass(RowClass::Lossless);
    QCOMPARE(summaries(), QStringList({"Album | Artist | 11 of 12 tracks lossy, MP3 grid"}));
    filter.setRowClass(std::nullopt);
    filter.setText("artist");
    filter.sort(CollectionModel::Album, Qt::AscendingOrder);
    QCOMPARE(filter.index(0, CollectionModel::File).data().toString(), QString("l.flac"));  // track 1
    QCOMPARE(filter.index(1, CollectionModel::Track).data().toString(), QString("2"));
  }

  void aNameThatIsNotUtf8IsJudgedAgainByItsBytes() {
    // An old rip's Latin-1 name: no QString holds its bytes, so they must pass as bytes.
    const std::filesystem::path folder = *dir_ / "latin";
    const std::string name = (folder / "caf\xe9.wav").string();
    std::filesystem::create_directories(folder);
    QCOMPARE(test::run("sox -R -n -r 44100 -c 2 -b 16 " + test::quote(name) + " synth 2 pinknoise vol 0.5"), 0);
    CollectionWindow collection(QString::fromStdString((programLayout().programFolder / "sonavue-cli").string()), {});
    collection.scan(QString::fromStdString(folder.string()));
    QTRY_VERIFY_WITH_TIMEOUT(!collection.scanning() && collection.model().rowCount() == 1, 60000);
    QCOMPARE(collection.model().report(0).file, name);
    collection.table().selectAll();
    collection.judgeSelected(false);
    QVERIFY(collection.scanning());
    QTRY_VERIFY_WITH_TIMEOUT(!collection.scanning(), 60000);
    QCOMPARE(collection.model().rowCount(), 1);
    QVERIFY(!collection.model().report(0).error);
  }

  void aScanFillsTheTableOpensARowExportsAndIsRemembered() {
    const QString noise = made("noise.wav", 0);
    made("tone.wav", 1000);
    const QString lowpass = QString::fromStdString((*dir_ / "music" / "lowpass.wav").string());
    QVERIFY(QFile::copy(QString::fromStdString(sample()), lowpass));
    QFile garbage(QString::fromStdString((*dir_ / "music" / "garbage.mp3").string()));
    QVERIFY(garbage.open(QIODevice::WriteOnly) && garbage.write("not audio at all") > 0);
    garbage.close();
    const QString folder = QString::fromStdString((*dir_ / "music").string());

    auto w = makeWindow();
    w->openFolder(folder);
    CollectionWindow* collection = w->collection();
    QVERIFY(collection && collection->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!collection->scanning() && collection->model().rowCount() == 4, 60000);
    QVERIFY2(test::cutTexts(*collection).isEmpty(), qPrintable(test::cutTexts(*collection).join('\n')));

    // The class filter: only the lowpassed sample is lossy; the export is the tool's CSV of the rows shown.
    auto* classes = collection->findChild<QComboBox*>("cboClass");
    classes->setCurrentIndex(classes->findText("Lossy"));
    QCOMPARE(shown(collection->filter()), QStringList({"lowpass.wav"}));
    const QString csv = QString::fromStdString((*dir_ / "lossy.csv").string());
    QCOMPARE(collection->exportCsv(csv), QString());
    QFile exported(csv);
    QVERIFY(exported.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(exported.readAll()), toolCsv(lowpass));

    // By album: the folder's files are one album; opening it lists its files again.
    classes->setCurrentIndex(0);
    auto* byAlbum = collection->findChild<QCheckBox*>("chkAlbums");
    byAlbum->setChecked(true);
    auto* albumTable = collection->findChild<QTableView*>("lstAlbums");
    QVERIFY(albumTable->isVisible() && !collection->table().isVisible());
    const QString summary = albumTable->model()->index(0, AlbumModel::Summary).data().toString();
    QVERIFY2(summary.startsWith("1 of 4 tracks lossy, ") && summary.endsWith("; 1 failed"), qPrintable(summary));
    albumTable->setCurrentIndex(albumTable->model()->index(0, 0));
    emit albumTable->activated(albumTable->currentIndex());
    QVERIFY(collection->table().isVisible() && !byAlbum->isChecked());
    QCOMPARE(collection->filter().rowCount(), 4);

    // Enter on a row opens it in the main window.
    collection->findChild<QLineEdit*>("txtFilter")->setText("noise");
    // The window's Ctrl+E reaches it from the filter box, whose own editing keys stay its own.
    const auto takenByTheBox = [&](Qt::Key key) {
      QKeyEvent press(QEvent::ShortcutOverride, key, Qt::ControlModifier);
      QApplication::sendEvent(collection->findChild<QLineEdit*>("txtFilter"), &press);
      return press.isAccepted();
    };
    QVERIFY(!takenByTheBox(Qt::Key_E));
    QVERIFY(takenByTheBox(Qt::Key_A));
    // Ctrl+C in the table copies the rows chosen, whole, as the CSV export writes them.
    collection->findChild<QLineEdit*>("txtFilter")->clear();
    collection->table().selectAll();
    QTest::keyClick(&collection->table(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text().count('\n'), collection->filter().rowCount() + 1);
    collection->findChild<QLineEdit*>("txtFilter")->setText("noise");
    QTableView& table = collection->table();
    table.setFocus();
    table.setCurrentIndex(collection->filter().index(0, 0));
    QTest::keyClick(&table, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(analysed(*w) && w->shown(), 20000);
    QCOMPARE(w->findChild<QLabel*>("Label16")->text(), QString("noise.wav"));

    // Stopped at once and scanned again: every file comes back, from the store or judged anew.
    table.sortByColumn(CollectionModel::VerdictColumn, Qt::DescendingOrder);
    collection->model().clear();
    collection->scan(folder);
    QTest::keyClick(collection, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!collection->scanning(), 20000);
    collection->scan(folder);
    QTRY_VERIFY_WITH_TIMEOUT(!collection->scanning() && collection->model().rowCount() == 4, 60000);

    // A file deleted meanwhile leaves the table (and so the export) on the next whole scan.
    QVERIFY(QFile::remove(QString::fromStdString((*dir_ / "music" / "tone.wav").string())));
    collection->scan(folder);
    QTRY_VERIFY_WITH_TIMEOUT(!collection->scanning(), 60000);
    QCOMPARE(collection->model().rowCount(), 3);

    // Check Fully: the same rows, each file that opened now with its integrity.
    collection->findChild<QPushButton*>("cmdVerify")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!collection->scanning(), 60000);
    QStringList integrity;
    for (int row = 0; row < 3; ++row) integrity << collection->model().index(row, CollectionModel::IntegrityColumn).data().toString();
    integrity.sort();
    QCOMPARE(integrity, QStringList({"", "ok", "ok"}));

    // Closed: the folder and the sorting are remembered, and a new window sorts as this one did.
    collection->close();
    QCOMPARE(QString::fromStdString(stored().collectionfolder), folder);
    QCOMPARE(stored().recentFolders, std::vector<std::string>{folder.toStdString()});  // File > Recent Folders
    QVERIFY(!stored().collectionview.empty());
    CollectionWindow again(QString(), QString::fromStdString(stored().collectionview));
    QCOMPARE(again.table().horizontalHeader()->sortIndicatorSection(), int(CollectionModel::VerdictColumn));
  }
};

}  // namespace sonavue

QTEST_MAIN(sonavue::CollectionWindowTest)
#include "CollectionWindowTest.moc"
