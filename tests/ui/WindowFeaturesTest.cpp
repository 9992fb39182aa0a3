// What the window adds to the design: keys, drops, recent files, PNG pictures,
// the cursor readout, the viewer that zooms, several files at once.
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTimer>

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TextFits.h"
#include "WindowFixture.h"
#include "analysis/BmpWriter.h"
#include "analysis/ColourMap.h"
#include "analysis/PictureAxes.h"
#include "export/PictureFile.h"
#include "settings/RecentFiles.h"
#include "support/Tools.h"
#include "ui/CursorReadout.h"
#include "ui/InstanceChannel.h"
#include "ui/PictureBox.h"
#include "ui/SpectrogramView.h"
#include "ui/ViewerScales.h"
#include "ui/collection/CollectionWindow.h"
#include "ui/frmViewer.h"

namespace sonavue {

class WindowFeaturesTest : public test::WindowFixture {
  Q_OBJECT

  // A mono 16-bit WAV of `seconds` of a sine at `hz`.
  std::string sine(const std::string& name, int hz, int seconds = 8) {
    const auto path = *dir_ / name;
    [&] {
      QCOMPARE(test::run("sox -R -r 44100 -c 1 -n -b 16 " + test::quote(path) + " synth " + std::to_string(seconds) +
                         " sine " + std::to_string(hz) + " vol 0.5"),
               0);
    }();
    return path.string();
  }

  static void drop(QWidget& target, const QStringList& files) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& file : files) urls << QUrl::fromLocalFile(file);
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &dropped);
  }

  // The mouse over a widget, sent straight to it (the offscreen platform's cursor does not follow a scaled screen).
  static void hover(QWidget& widget, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
  }

  static QString shownFile(frmMain& w) { return w.findChild<QLabel*>("Label16")->text(); }

  frmViewer& openViewer(frmMain& w) {
    w.Picture1_DblClick();
    [&] { QTRY_VERIFY_WITH_TIMEOUT(!w.viewer()->painting(), 20000); }();
    return *w.viewer();
  }

  static void waitForTiles(SpectrogramView& view) { QTRY_VERIFY_WITH_TIMEOUT(!view.busy(), 20000); }

 private slots:
  void init() { makeSettings(); }

  void theMenusHaveKeys() {
    auto w = openedWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QCOMPARE(action(*w, "mnuOpen")->shortcut(), QKeySequence("Ctrl+O"));
    QCOMPARE(action(*w, "mnuSave")->shortcut(), QKeySequence("Ctrl+S"));
    QCOMPARE(action(*w, "mnuPrefs")->shortcut(), QKeySequence("Ctrl+,"));
    QCOMPARE(action(*w, "mnuGuide")->shortcut(), QKeySequence("F1"));
    QCOMPARE(action(*w, "mnuExit")->shortcut(), QKeySequence("Ctrl+Q"));
    const QList<QAction*> menus = w->menuBar()->actions();
    QCOMPARE(menus[0]->text(), QString("&File"));
    QCOMPARE(menus[1]->text(), QString("&Options"));
    QCOMPARE(menus[2]->text(), QString("&Help"));

    // The keys reach their commands: Ctrl+O asks for a file, F1 shows the help, Ctrl+Q ends.
    QString title;
    onNextModal([&](QWidget& dialog) { title = dialog.windowTitle(); }, nullptr);
    QTest::keyClick(w.get(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(title, QString("Load Audio File"));
    w->activateWindow();  // back from the dialog
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w.get(), Qt::Key_F1);
    QDialog* help = w->findChild<QDialog*>("frmHelp");
    QVERIFY(help && help->isVisible());
    help->close();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w.get(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!w->isVisible());
  }

  void theViewerClosesWithEscapeAndNamesItsFile() {
    auto w = openedWindow();
    QPointer<frmViewer> viewer = &openViewer(*w);
    QCOMPARE(viewer->windowTitle(), QString("Sonavue - lowpass-16k.wav"));
    QTest::keyClick(viewer.data(), Qt::Key_Escape);
    QTRY_VERIFY(!viewer);
  }

  void droppedFilesOpenOneAfterAnother() {
    const std::string a = sine("a.wav", 1000);
    const std::string b = sine("b.wav", 2000);
    const std::string c = sine("c.wav", 3000);
    auto w = makeWindow();
    drop(*w, {QString::fromStdString(a), QString::fromStdString(b), QString::fromStdString(c)});
    QTRY_VERIFY(analysed(*w));
    QCOMPARE(shownFile(*w), QString("a.wav"));
    QCOMPARE(w->waitingFiles().size(), 2);
    QAction* next = action(*w, "mnuNext");
    QVERIFY(next->isEnabled());
    QCOMPARE(next->text(), QString("Next File (2 waiting)"));
    QCOMPARE(next->shortcut(), QKeySequence("Ctrl+PgDown"));
    next->trigger();
    QTRY_VERIFY(analysed(*w) && shownFile(*w) == "b.wav");
    next->trigger();
    QTRY_VERIFY(analysed(*w) && shownFile(*w) == "c.wav");
    QVERIFY(!next->isEnabled());
    QCOMPARE(next->text(), QString("Next File"));

    // On the viewer too: it hands the files to the main window.
    frmViewer& viewer = openViewer(*w);
    drop(viewer, {QString::fromStdString(a)});
    QTRY_VERIFY(analysed(*w) && shownFile(*w) == "a.wav");
  }

  void recentFilesSurviveARestartAndMissingOnesDrop() {
    const std::string a = sine("a.wav", 1000, 2);
    const std::string b = sine("b.wav", 2000, 2);
    {
      auto w = openedWindow(a);
      w->openFiles({QString::fromStdString(b)});
      QTRY_VERIFY(analysed(*w) && shownFile(*w) == "b.wav");
      w->openFiles({QString::fromStdString(a)});  // again: it moves to the top, once
      QTRY_VERIFY(analysed(*w) && shownFile(*w) == "a.wav");
    }
    auto w = makeWindow();
    auto* recent = w->findChild<QMenu*>("mnuRecent");
    QVERIFY(recent->isEnabled());
    QList<QAction*> items = recent->actions();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0]->data().toString(), QString::fromStdString(a));
    QCOMPARE(items[1]->data().toString(), QString::fromStdString(b));
    QVERIFY(items[0]->text().startsWith("&1  "));
    items[1]->trigger();
    QTRY_VERIFY(analysed(*w) && shownFile(*w) == "b.wav");

    std::filesystem::remove(a);
    QMetaObject::invokeMethod(recent, "aboutToShow");
    items = recent->actions();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0]->data().toString(), QString::fromStdString(b));
    // Never more than ten.
    for (int i = 0; i < 12; ++i) {
      const auto file = *dir_ / ("f" + std::to_string(i) + ".wav");
      test::writeFile(file, "x");
      store([&](Settings& s) { rememberRecentFile(s, file.string()); });
    }
    const auto files = recentFiles(stored());
    QCOMPARE(files.size(), SettingsFile::kRecentFiles);
    QCOMPARE(files.front(), (*dir_ / "f11.wav").string());
  }

  void aPngHasTheBitmapsPixels() {
    auto w = openedWindow();
    const auto png = (*dir_ / "picture.png").string();
    const auto bmp = (*dir_ / "picture.bmp").string();
    w->saveSpectrogram(png);
    w->saveSpectrogram(bmp);
    QImageReader reader(QString::fromStdString(png));
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
    const auto bitmap = decodeBmp24(test::readFile(bmp));
    QVERIFY(bitmap);
    QCOMPARE(image, imageOf(*bitmap));
    const test::Captured type = test::capture("file -b " + test::quote(png));
    QCOMPARE(QString::fromStdString(type.lines.at(0)).section(',', 0, 1), QString("PNG image data, 800 x 128"));

    // Choosing PNG in the dialog gives a name without an extension PNG's.
    onNextModal([&](QWidget& dialog) {
      auto& files = dynamic_cast<QFileDialog&>(dialog);
      QCOMPARE(files.defaultSuffix(), QString("bmp"));
      files.selectNameFilter("PNG Files (*.png)");
      emit files.filterSelected("PNG Files (*.png)");
      QCOMPARE(files.defaultSuffix(), QString("png"));
      files.selectFile(QString::fromStdString((*dir_ / "chosen").string()));
      static_cast<QDialog&>(files).accept();
    }, nullptr);
    action(*w, "mnuSave")->trigger();
    QCOMPARE(QImage(QString::fromStdString((*dir_ / "chosen.png").string())).convertToFormat(QImage::Format_RGB32),
             image);
  }

  void theReadoutSaysWhatIsUnderTheCursor() {
    auto w = openedWindow(sine("1k.wav", 1000));
    PictureBox& picture = w->picture();
    auto* readout = picture.findChild<CursorReadout*>("cursorReadout");
    QVERIFY(!readout->isVisible());
    // The brightest row of a middle column is the sine's.
    const PictureBuffer& buffer = picture.buffer();
    int row = 0;
    for (int y = 0; y < buffer.height(); ++y) {
      if (levelOf(buildPalette(), buffer.GetPixel(400, y)) > levelOf(buildPalette(), buffer.GetPixel(400, row))) {
        row = y;
      }
    }
    hover(picture, QPoint(400, row));
    QTRY_VERIFY(readout->isVisible());
    // "0:04.00  1.03 kHz  -6 dB": the middle of 8 s, 1 kHz within one row (172 Hz), the pixel's level.
    const QStringList parts = readout->text().split("  ");
    QCOMPARE(parts.size(), 3);
    QVERIFY2(std::fabs(parts[0].mid(2).toDouble() - 4.0) < 0.05, qPrintable(parts[0]));
    QVERIFY2(std::fabs(parts[1].section(' ', 0, 0).toDouble() * 1000 - 1000) <= 44100.0 / 256, qPrintable(parts[1]));
    QCOMPARE(parts[2], QString("%1 dB").arg(*levelOf(buildPalette(), buffer.GetPixel(400, row))));
    // Above the sine: the 16-bit floor, near the picture's bottom of -100 dB.
    hover(picture, QPoint(400, 2));
    QTRY_VERIFY(readout->text().endsWith("-100 dB"));
    VERIFY_TEXTS_WHOLE(*w);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&picture, &leave);
    QVERIFY(!readout->isVisible());
  }

  void theViewerZoomsFromItsCacheAndKeepsTheDesignedFirstView() {
    auto w = openedWindow(sine("1k.wav", 1000, 20));
    frmViewer& viewer = openViewer(*w);
    SpectrogramView& view = viewer.view();
    // The first view is the designed picture, pixel for pixel.
    const QImage designed = imageOf(viewer.picture().buffer());
    QCOMPARE(view.level(), 0);
    QCOMPARE(view.shownImage(), designed.copy(0, 0, view.width(), 512));
    QCOMPARE(view.tilesComputed(), 0);

    view.zoomAt(1, 0);
    waitForTiles(view);
    QCOMPARE(view.level(), 1);
    const QImage once = view.shownImage();
    // At twice the columns, every second one is the picture's own column (the same frame).
    for (int x = 0; x < view.width() / 2; x += 97) QCOMPARE(once.copy(2 * x, 0, 1, 512), designed.copy(x, 0, 1, 512));
    const int computed = view.tilesComputed();
    QVERIFY(computed > 0);

    view.zoomAt(2, view.width() / 2);
    waitForTiles(view);
    QCOMPARE(view.level(), 3);
    QVERIFY(view.firstColumn() > 0);  // around the middle, not from the start
    view.zoomAt(-2, view.width() / 2);
    // Back out: the same pixels at once, nothing computed again.
    QCOMPARE(view.level(), 1);
    QVERIFY(!view.busy());
    const int afterIn = view.tilesComputed();
    QCOMPARE(view.shownImage(), once);
    QCOMPARE(view.tilesComputed(), afterIn);
    view.zoomAt(-1, 0);
    QCOMPARE(view.shownImage(), designed.copy(0, 0, view.width(), 512));

    // Dragging scrolls a zoomed view; the time scale follows.
    view.zoomAt(2, 0);
    waitForTiles(view);
    const QStringList before = viewer.timeScale().labels();
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(600, 100));
    QTest::mouseMove(&view, QPoint(200, 100));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(200, 100));
    QCOMPARE(view.firstColumn(), 400);
    QVERIFY(viewer.timeScale().labels() != before);
    VERIFY_TEXTS_WHOLE(viewer);
    view.zoomAt(-view.level(), 0);
    QCOMPARE(view.shownImage(), designed.copy(0, 0, view.width(), 512));
  }

  void theLogFrequencyScale() {
    auto w = openedWindow(sine("1k.wav", 1000));
    frmViewer& viewer = openViewer(*w);
    SpectrogramView& view = viewer.view();
    QCOMPARE(viewer.frequencyScale().labels().front(), QString("22 kHz"));
    QCOMPARE(viewer.frequencyScale().labels().back(), QString("0 Hz"));
    action(viewer, "actLogFrequency")->trigger();
    QVERIFY(view.logFrequency());
    const FrequencyAxis& axis = view.frequencyAxis();
    // From one bin (43 Hz) to the top on equal ratios: 1 kHz lies well up from the bottom.
    QVERIFY(std::fabs(axis.hzAt(axis.rowAt(1000)) - 1000) < 1);
    QVERIFY(axis.rowAt(1000) < 512 * 0.6);
    QCOMPARE(viewer.frequencyScale().labels(),
             QStringList({"20 kHz", "10 kHz", "5 kHz", "2 kHz", "1 kHz", "500 Hz", "200 Hz", "100 Hz", "50 Hz"}));
    // The sine's bright row sits on the 1 kHz row, and reads 1 kHz.
    const QImage shown = view.shownImage();
    const auto levelAt = [&](int y) {
      return levelOf(buildPalette(), colourOf(shown.pixel(300, y))).value_or(-999);
    };
    int row = 0;
    for (int y = 0; y < shown.height(); ++y) row = levelAt(y) > levelAt(row) ? y : row;
    QVERIFY2(std::abs(row - static_cast<int>(std::lround(axis.rowAt(1000)))) <= 4, qPrintable(QString::number(row)));
    QVERIFY(view.readoutAt(QPoint(300, row)).contains(QString("%1 kHz").arg(axis.hzAt(row) / 1000, 0, 'f', 2)));
    QTest::keyClick(&viewer, Qt::Key_L);
    QVERIFY(!view.logFrequency());
    // The choice is remembered for the next viewer.
    QCOMPARE(stored().logfrequency, std::int16_t{0});
    QTest::keyClick(&viewer, Qt::Key_L);
    QCOMPARE(stored().logfrequency, std::int16_t{1});
    auto later = openedWindow(sine("2k.wav", 2000));
    QVERIFY(openViewer(*later).view().logFrequency());
  }

  void theViewerFollowsTheFileAndItsReadoutTheView() {
    auto w = openedWindow(sine("1k.wav", 1000));
    frmViewer& viewer = openViewer(*w);
    SpectrogramView& view = viewer.view();
    // "=" zooms like "+"; the readout over the picture says what is under the cursor after the zoom, not before.
    hover(view, QPoint(300, 200));
    auto* readout = view.findChild<CursorReadout*>();
    QVERIFY(readout->isVisible());
    QTest::keyClick(&viewer, Qt::Key_Equal);
    QCOMPARE(view.level(), 1);
    QCOMPARE(readout->text(), view.readoutAt(QPoint(300, 200)));
    // Another file opened: the viewer shows it, under its name, and zooms on it.
    w->openFiles({QString::fromStdString(sine("2k.wav", 2000))});
    QTRY_VERIFY(analysed(*w) && shownFile(*w) == "2k.wav");
    QTRY_COMPARE(viewer.windowTitle(), QString("Sonavue - 2k.wav"));
    QTRY_VERIFY_WITH_TIMEOUT(!viewer.painting(), 20000);
    QCOMPARE(view.level(), 0);
    QTest::keyClick(&viewer, Qt::Key_Plus);
    QCOMPARE(view.level(), 1);
  }

  void filesForARunningWindowGoToIt() {
    const std::string a = sine("a b.wav", 1000, 1);  // a space, as file managers pass them
    const std::string b = sine("b.wav", 2000, 1);
    const std::string quoted = sine("say \"hi\".wav", 3000, 1);
    const QString qa = QString::fromStdString(a);
    QCOMPARE(frmMain::launchPaths({qa}), QStringList({qa}));
    QCOMPARE(frmMain::launchPaths({qa, QString::fromStdString(b)}), QStringList({qa, QString::fromStdString(b)}));
    // As designed, the whole command line can be one path with spaces, and quotes go from text that names nothing;
    // a name that holds a quote is taken as it is.
    QCOMPARE(frmMain::launchPaths(qa.split(' ')), QStringList({qa}));
    QCOMPARE(frmMain::launchPaths({"\"" + qa + "\""}), QStringList({qa}));
    QCOMPARE(frmMain::launchPaths({QString::fromStdString(quoted)}), QStringList({QString::fromStdString(quoted)}));
    QCOMPARE(frmMain::launchPaths({"/nowhere/\"x\".wav"}), QStringList({"/nowhere/x.wav"}));
    // Named from the folder it is in, kept by its absolute name (links not followed).
    const QString before = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(dir_->path().string()));
    QCOMPARE(frmMain::launchPaths({"b.wav"}), QStringList({QString::fromStdString(b)}));
    QDir::setCurrent(before);

    auto w = makeWindow();
    InstanceChannel channel;
    QCOMPARE(channel.claim({}), InstanceChannel::Claim::Listening);
    connect(&channel, &InstanceChannel::requestArrived, w.get(), &frmMain::openRequest);
    // A second launch of the program, as a file manager would start it: it hands over, with the
    // activation token the desktop gave it, and ends.
    qputenv("XDG_ACTIVATION_TOKEN", "token-of-the-launch");
    QCOMPARE(launch({qa, QString::fromStdString(b)}), 0);
    qunsetenv("XDG_ACTIVATION_TOKEN");
    QTRY_VERIFY(analysed(*w) && shownFile(*w) == "a b.wav");
    QCOMPARE(channel.activationToken(), QString("token-of-the-launch"));
    QCOMPARE(w->waitingFiles(), QStringList({QString::fromStdString(b)}));
  }

  // Runs the program as a launch would and waits for it to end; its exit status, -1 when it kept running.
  int launch(const QStringList& arguments) {
    QProcess program;
    program.start(QString(SONAVUE_PROGRAM), arguments);
    if (!program.waitForStarted() || !program.waitForFinished(20000)) {
      program.kill();
      program.waitForFinished();
      return -1;
    }
    return program.exitCode();
  }

  void theChannelSurvivesLaunchesWithoutFilesMissingFilesAndFolders() {
    const std::string a = sine("a.wav", 1000, 1);
    auto w = makeWindow();
    InstanceChannel channel;
    QCOMPARE(channel.claim({}), InstanceChannel::Claim::Listening);
    connect(&channel, &InstanceChannel::requestArrived, w.get(), &frmMain::openRequest);
    connect(w.get(), &frmMain::closing, &channel, &InstanceChannel::close);
    const QString socket = InstanceChannel::defaultPath();
    const auto inode = std::filesystem::status(socket.toStdString()).type();
    QCOMPARE(inode, std::filesystem::file_type::socket);
    const auto made = std::filesystem::last_write_time(socket.toStdString());

    // Nothing to open: the running window comes to the front; no second window, no new socket.
    QCOMPARE(launch({}), 0);
    // A folder: the running window lists it in its collection window; a file in it opens as before.
    const QString folder = QString::fromStdString(dir_->path().string());
    QCOMPARE(launch({folder}), 0);
    QTRY_VERIFY(w->collection() && w->collection()->folder() == folder);
    QCOMPARE(launch({QString::fromStdString(a)}), 0);
    QTRY_VERIFY(analysed(*w) && shownFile(*w) == "a.wav");
    // A missing file: the window that gets it says so, naming it.
    QString reported;
    QTimer answer;
    connect(&answer, &QTimer::timeout, [&] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == "frmError" && top->isVisible()) {
          reported = top->findChild<QPlainTextEdit*>("e_desc")->toPlainText();
          qobject_cast<QDialog*>(top)->accept();
        }
      }
    });
    answer.start(50);
    QCOMPARE(launch({"/nowhere/gone.wav"}), 0);
    QTRY_VERIFY(!reported.isEmpty());
    QCOMPARE(reported, QString("Path does not exist or access denied\nFile: gone.wav"));
    QCOMPARE(std::filesystem::last_write_time(socket.toStdString()), made);

    // Closing the main window leaves the collection (and its scan) alone; a file brings the window back.
    w->close();
    QVERIFY(w->collection() && w->collection()->isVisible());
    QCOMPARE(launch({QString::fromStdString(a)}), 0);
    QTRY_VERIFY(w->isVisible());

    // A window that closes with nothing else open refuses what comes next: that launch opens a window of its own.
    w->collection()->close();
    w->close();
    QProcess own;
    own.start(QString(SONAVUE_PROGRAM), {QString::fromStdString(a)});
    QVERIFY(own.waitForStarted());
    QVERIFY(!own.waitForFinished(3000));
    own.kill();
    own.waitForFinished();
  }

  void launchesAtTheSameMomentShareOneWindow() {
    // A file manager starts one program per file of a selection, all at once.
    std::vector<std::unique_ptr<QProcess>> launches;
    for (int i = 0; i < 5; ++i) {
      launches.push_back(std::make_unique<QProcess>());
      launches.back()->start(QString(SONAVUE_PROGRAM), {QString::fromStdString(sine("s" + std::to_string(i) + ".wav", 1000, 1))});
    }
    const auto running = [&] {
      return std::count_if(launches.begin(), launches.end(),
                           [](const auto& p) { return p->state() != QProcess::NotRunning; });
    };
    // One keeps its window; the others hand their file to it and end.
    QTRY_COMPARE_WITH_TIMEOUT(running(), 1, 60000);
    QTest::qWait(500);
    QCOMPARE(running(), 1);
    for (const auto& p : launches) {
      if (p->state() == QProcess::NotRunning) QCOMPARE(p->exitCode(), 0);
    }
    for (const auto& p : launches) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished();
      }
    }
  }

  void launchesAtOnceAfterACrashEndWithOneHolderOfEveryFile() {
    // Rounds of five launches at the same moment, each after the last holder was
    // killed as a crash or a logout would: its socket is taken over every time.
    const QString socket = InstanceChannel::defaultPath();
    for (int round = 0; round < 20; ++round) {
      std::vector<std::unique_ptr<QProcess>> launches;
      QStringList files;
      for (int i = 0; i < 5; ++i) {
        files << QString("/music/round %1/%2.flac").arg(round).arg(i);
        launches.push_back(std::make_unique<QProcess>());
        launches.back()->start(QString(CHANNEL_PROBE), {files.back()});
      }
      QProcess* holder = nullptr;
      QStringList received;
      QTRY_VERIFY_WITH_TIMEOUT(
          [&] {
            for (const auto& p : launches) {
              if (p->canReadLine()) holder = p.get();  // only the holder prints
              while (p->canReadLine()) received << QString::fromLocal8Bit(p->readLine()).trimmed();
            }
            return received.size() >= files.size();
          }(),
          30000);
      received.sort();
      QCOMPARE(received, files);
      for (const auto& p : launches) {
        if (p.get() == holder) continue;
        QVERIFY(p->state() == QProcess::NotRunning || p->waitForFinished(30000));
        QCOMPARE(p->exitCode(), 0);
      }
      QVERIFY(holder && holder->state() == QProcess::Running);
      ::kill(static_cast<pid_t>(holder->processId()), round % 2 ? SIGKILL : SIGTERM);
      QVERIFY(holder->waitForFinished(10000));
      QCOMPARE(std::filesystem::status(socket.toStdString()).type(), std::filesystem::file_type::socket);
    }
  }
};

}  // namespace sonavue

QTEST_MAIN(sonavue::WindowFeaturesTest)
#include "WindowFeaturesTest.moc"
