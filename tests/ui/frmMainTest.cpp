/*
 * Exercises the main window through its widgets, menus and modal dialogs: layout and start states,
 * the open-and-analyse path from the command line and from openFiles, cancelling and failing
 * opens, the verdict overlay, saved settings, the file-manager entry, saving the picture, the
 * full-width viewer, help, and the fatal exit. Each test gets a fresh settings file in a temporary
 * folder from init(), so stored() sees only what that test wrote. Audio to open is made on the fly
 * with sox and flac through test::run, which must return 0 before the window is touched. Any
 * action that opens a modal dialog blocks until the dialog closes, so onNextModal is always armed
 * before the action that shows it.
 */
#include <QAction>
#include <QChart>
#include <QCheckBox>
#include <QValueAxis>
#include <QFileDialog>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QApplication>
#include <QGroupBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/BmpWriter.h"
#include "settings/AnalyzeVerb.h"
#include "ui/frmAbout.h"
#include "ui/frmViewer.h"
#include "support/TempDir.h"
#include "support/Tools.h"
#include "platform/Paths.h"
#include "ui/Version.h"
#include "ui/PictureBox.h"
#include "ui/StatusPanel.h"
#include "ui/frmMain.h"
#include "ui/frmError.h"
#include "ui/frmPrefs.h"
#include "ui/VerdictMarks.h"
#include "core/modMisc.h"
#include "TextFits.h"
#include "WindowFixture.h"
#include "core/Messages.h"

#include <sys/wait.h>
#include <unistd.h>

namespace sonavue {

// The fixture's helpers come from the base; Q_OBJECT is declared here because QtTest finds the
// test functions among the private slots through the meta-object that the .moc include at the end
// supplies.
class frmMainTest : public test::WindowFixture {
  Q_OBJECT

  // The verb in temporary data folders of the test's own.
  AnalyzeVerb verb() const {
    // All three folders lie under the test's temporary folder, so registering the verb writes
    // nowhere else and each test starts with nothing registered; the data-dir list has one entry,
    // the folder theAnalyzeVerbIsADesktopEntry fills with a mime globs file.
    return AnalyzeVerb(*dir_ / "data-home", std::vector<std::filesystem::path>{*dir_ / "data-dir"}, *dir_ / "config-home");
  }
  // Points the window at the test's verb right after it is made, before any Preferences dialog can
  // register or remove an entry.
  std::unique_ptr<frmMain> windowWithVerb() {
    auto w = makeWindow();
    w->setAnalyzeVerb(verb());
    return w;
  }

 private slots:
  // Runs once before all tests. With SONAVUE_TEST_FONT_POINTS unset or not a positive integer,
  // qEnvironmentVariableIntValue gives 0 and the toolkit's font stays; otherwise every widget made
  // later inherits the larger size.
  void initTestCase() {
    // A desktop font larger than the toolkit's default (14 pt, as some users set it).
    if (const int points = qEnvironmentVariableIntValue("SONAVUE_TEST_FONT_POINTS"); points > 0) {
      QFont font = QApplication::font();
      font.setPointSize(points);
      QApplication::setFont(font);
    }
  }
  // Runs before each test, so no setting or file from an earlier test is seen.
  void init() { makeSettings(); }

  void layoutIsPixelExact() {
    // geometry() is relative to each widget's parent, so these rectangles compare designed
    // positions, not places on the screen.
    auto w = makeWindow();
    QCOMPARE(w->centralWidget()->size(), QSize(902, 422));
    QCOMPARE(w->windowTitle(), QString("Sonavue"));
    QCOMPARE(geometryOf(*w, "Picture7"), QRect(16, 16, 873, 193));
    QCOMPARE(geometryOf(*w, "Picture8"), QRect(55, 31, 802, 130));
    QCOMPARE(geometryOf(*w, "Picture1"), QRect(56, 32, 800, 128));
    // The drawing buffer has Picture1's 800×128 size, one buffer pixel per screen pixel; its first
    // pixel holds the empty-picture colour that clearvals also restores.
    QCOMPARE(w->picture().buffer().width(), 800);
    QCOMPARE(w->picture().buffer().height(), 128);
    QCOMPARE(w->picture().buffer().GetPixel(0, 0), rgb(21, 21, 21));
    QCOMPARE(geometryOf(*w, "Label6(1)"), QRect(1, 57, 30, 13));
    QCOMPARE(geometryOf(*w, "Label16"), QRect(168, 8, 545, 17));
    QCOMPARE(geometryOf(*w, "Label6(0)"), QRect(5, 25, 41, 17));
    QCOMPARE(geometryOf(*w, "Label7"), QRect(5, 152, 41, 17));
    QCOMPARE(geometryOf(*w, "Label9"), QRect(48, 168, 41, 17));
    QCOMPARE(geometryOf(*w, "Label8"), QRect(824, 168, 41, 17));
    QCOMPARE(geometryOf(*w, "Picture6"), QRect(16, 224, 449, 183));
    QCOMPARE(geometryOf(*w, "MSChart1"), QRect(16, 8, 425, 153));
    QCOMPARE(geometryOf(*w, "Frame1"), QRect(480, 216, 409, 192));
    QCOMPARE(geometryOf(*w, "vitals"), QRect(16, 24, 321, 145));
    QCOMPARE(geometryOf(*w, "Label17"), QRect(16, 168, 329, 17));
    // The designed panel with a strip added under it for the file's name and Cancel.
    QCOMPARE(geometryOf(*w, "Frame3"), QRect(304, 168, 321, 89 + 36));
    QCOMPARE(geometryOf(*w, "lblStatus"), QRect(24, 16, 281, 33));
    QCOMPARE(geometryOf(*w, "ProgressBar1"), QRect(24, 48, 273, 25));

    QCOMPARE(w->findChild<QLabel*>("Label6(0)")->text(), QString("22KHz"));
    QCOMPARE(w->findChild<QLabel*>("Label7")->text(), QString("0KHz"));
    QCOMPARE(w->findChild<QLabel*>("Label8")->text(), QString("0:00"));
    QCOMPARE(w->findChild<QLabel*>("Label6(1)")->text(), QString("xxKHz"));
    QCOMPARE(w->findChild<QGroupBox*>("Frame1")->title(), QString("Vitals"));
    // The status panel already holds its first message while hidden; it only appears under
    // frameon.
    QCOMPARE(w->statusPanel().statusText()->text(), QString("Loading WAV file..."));
    QVERIFY(!w->statusPanel().isVisible());
    QVERIFY(!w->findChild<QWidget*>("Line13")->isVisible());
    QVERIFY(!w->findChild<QWidget*>("Label6(1)")->isVisible());
    QCOMPARE(w->statusPanel().progressBar()->maximum(), 100);
    // The chart starts with one row at -100.
    QCOMPARE(w->graphSeries().count(), 1);
    QCOMPARE(w->graphSeries().at(0).y(), -100.0);
    // shown() is empty until a file has been opened; later tests read its audio only after
    // openedWindow.
    QVERIFY(!w->shown());  // nothing loaded
  }

  void menusHaveTheirCaptionsAndStartStates() {
    auto w = makeWindow();
    QStringList captions;
    // Walks the menu bar, then each menu's items in order, keeping only visible items, so hidden
    // actions are left out and separators become "-".
    for (QAction* menu : w->menuBar()->actions()) {
      // The designed captions; "&" only marks the letter that Alt opens the menu with.
      captions << QString(menu->text()).remove('&');
      for (QAction* item : menu->menu()->actions()) {
        if (item->isVisible()) captions << (item->isSeparator() ? "-" : item->text());
      }
    }
    // The project has no web page: "Sonavue Website" is left out; "Open Folder..." is added.
    QCOMPARE(captions, QStringList({"File", "Open File", "Open Folder...", "Save Spectrogram", "Next File", "Recent Files", "Recent Folders", "-", "Exit", "Options",
                                    "Show Frequency Cutoff", "Show verdict", "-", "Preferences", "Help", "Sonavue Help",
                                    "-", "About Sonavue"}));
    // Items that need a loaded file start disabled; Open, Preferences and the verdict toggle work
    // with nothing loaded.
    QVERIFY(action(*w, "mnuOpen")->isEnabled());
    QVERIFY(!action(*w, "mnuSave")->isEnabled());
    QVERIFY(!action(*w, "mnuCutoff")->isEnabled());
    QVERIFY(!action(*w, "mnuCutoff")->isChecked());
    QVERIFY(action(*w, "mnuPrefs")->isEnabled());
    // Added to the design, off until asked for.
    QVERIFY(action(*w, "mnuVerdict")->isEnabled());
    QVERIFY(!action(*w, "mnuVerdict")->isChecked());
  }

  void theVerdictShowsUnderThePictureWhenAsked() {
    // openedWindow opens the bundled sample and waits until Label17 shows the timing line, so the
    // verdict below is judged on fully analysed audio.
    auto w = openedWindow();
    auto* label = w->findChild<QLabel*>("verdict");
    auto* marks = w->findChild<VerdictMarks*>("verdictMarks");
    QVERIFY(!label->isVisible() && !marks->isVisible());

    // Judged from the audio in memory, shown at once, remembered.
    action(*w, "mnuVerdict")->trigger();
    QVERIFY(label->isVisible() && marks->isVisible());
    QCOMPARE(label->text(), QString("Verdict: lossy (an MP3 around 128 kbps, or AAC/Vorbis at a similar rate), "
                                    "confidence 100%"));
    QVERIFY(label->toolTip().contains("drop "));
    // Only the horizontal centre is compared: Label16's designed rectangle spans x 168 to 712,
    // centre 440, and the verdict must centre there whatever its own width.
    QCOMPARE(geometryOf(*w, "verdict").center().x(), QRect(168, 168, 545, 17).center().x());
    // Triggering the menu writes showverdict to the settings file at once.
    QCOMPARE(stored().showverdict, std::int16_t{1});
    // The one segment's cutoff (16.4 kHz of 22.05) is marked across the picture, on the row that shows it.
    const int row = marks->rowOf(16400);
    // 33 of the picture's 128 rows from the top, matching (1 − 16.4/22.05) × 128 ≈ 32.8.
    QCOMPARE(row, 33);
    // grab() renders what the widget shows, so the marks drawn over the picture are in this image.
    const QImage shown = w->picture().grab().toImage();
    QCOMPARE(shown.pixelColor(400, row), QColor(255, 220, 0));
    // Six rows lower the line colour is gone: the mark is a thin line, not a band.
    QVERIFY(shown.pixelColor(400, row + 6) != QColor(255, 220, 0));
    // The designed marker (16.9 kHz, from the picture's graph) and the verdict's cutoff differ: both show, named.
    auto* own = marks->findChild<QLabel*>("verdictCutoffCaption");
    QVERIFY(marks->showsOwnCutoff() && own->isVisible());
    QCOMPARE(own->text(), QString("verdict 16.4 kHz"));
    QVERIFY(label->toolTip().contains("The dashed line (16.4 kHz) is the verdict's cutoff"));
    // Checked now that the verdict and its caption are visible, since those are the texts that
    // could be cut off.
    VERIFY_TEXTS_WHOLE(*w);
    // Ctrl+C anywhere in the window copies the report as the tool prints it; the verdict copies on its own.
    QTest::keyClick(w.get(), Qt::Key_C, Qt::ControlModifier);
    const QString report = QGuiApplication::clipboard()->text();
    // QVERIFY2 prints the whole clipboard text if the check fails.
    QVERIFY2(report.startsWith("== ") && report.contains("\nVerdict: lossy (an MP3 around 128 kbps"), qPrintable(report));
    w->copyVerdict();
    QVERIFY(QGuiApplication::clipboard()->text().startsWith("lossy (an MP3 around 128 kbps"));

    // A window started later judges each file it opens; the designed display is otherwise the same.
    w = openedWindow();
    label = w->findChild<QLabel*>("verdict");
    QVERIFY(action(*w, "mnuVerdict")->isChecked());
    QVERIFY(label->isVisible());
    // The designed marker caption still reads the picture's 16.9 kHz while the verdict keeps its
    // own 16.4 kHz.
    QCOMPARE(w->findChild<QLabel*>("Label6(1)")->text(), QString("16.9KHz"));

    // Clearing for the next file, or switching it off, hides it.
    w->clearvals();
    QVERIFY(!label->isVisible());
    action(*w, "mnuVerdict")->trigger();
    QCOMPARE(stored().showverdict, std::int16_t{0});
    // Looked up again because the earlier marks pointer belonged to the destroyed first window.
    QVERIFY(!w->findChild<VerdictMarks*>("verdictMarks")->isVisible());
  }

  void startUpReadsTheNumberSettings() {
    // Each store call loads, changes and writes the file on its own, so each value must survive
    // the next write; the window is made after all three.
    store([](Settings& s) { s.cutoffmarker = 1; });
    store([](Settings& s) { s.magdepth = 1; });
    store([](Settings& s) { s.threading = 1; });
    auto w = makeWindow();
    QVERIFY(action(*w, "mnuCutoff")->isChecked());
    QCOMPARE(w->settings().magdepth, std::int16_t{1});
    QCOMPARE(w->settings().threading, std::int16_t{1});
    QCOMPARE(w->settings().cutoffmarker, std::int16_t{1});
    // Number settings alone do not register the file-manager entry.
    QVERIFY(!w->contextMenuRegistered());
  }

  void busyStateDisablesAndRestoresTheMenus() {
    auto w = makeWindow();
    w->frameoff();  // idle: nothing changes
    QVERIFY(!action(*w, "mnuSave")->isEnabled());

    w->frameon("Loading WAV file...");
    QVERIFY(w->statusPanel().isVisible());
    QCOMPARE(w->statusPanel().statusText()->text(), QString("Loading WAV file..."));
    // While busy, only the items that start or change an open are off; Exit, help and About stay
    // usable.
    for (const char* name : {"mnuOpen", "mnuSave", "mnuPrefs"}) QVERIFY(!action(*w, name)->isEnabled());
    for (const char* name : {"mnuExit", "mnuGuide", "mnuAbout"}) QVERIFY(action(*w, name)->isEnabled());
    w->frameon("Decoding to WAV...");  // already busy: only the text changes
    QCOMPARE(w->statusPanel().statusText()->text(), QString("Decoding to WAV..."));
    // The progress set here is what frameoff must zero below.
    w->setprogress(40);

    w->frameoff();
    QVERIFY(!w->statusPanel().isVisible());
    QCOMPARE(w->statusPanel().progressBar()->value(), 0);
    QCOMPARE(w->statusPanel().statusText()->text(), QString());
    // Save comes back only with a picture to save; a busy period that showed nothing leaves it off.
    for (const char* name : {"mnuOpen", "mnuPrefs"}) QVERIFY(action(*w, name)->isEnabled());
    QVERIFY(!action(*w, "mnuSave")->isEnabled());
  }

  void clearvalsEmptiesTheDisplayAndTheRecord() {
    // Fills every part of the display through the calls the open path uses, then checks that
    // clearvals undoes each one.
    auto w = makeWindow();
    w->vitalsadd("Sample Rate: 44KHz");
    w->vitalsadd("Channels: 2");
    QCOMPARE(w->findChild<QPlainTextEdit*>("vitals")->toPlainText(), QString("Sample Rate: 44KHz\nChannels: 2"));
    // The "&" stays literal in the label rather than marking a shortcut letter.
    w->setlabel(Label::FileName, "a & b.wav");
    w->setlabel(Label::Duration, "03:25");
    w->settiming("Execution Time: Load 1ms / Analysis 2ms / Total 3ms");
    w->setgraph({-90, -80, -70});
    // A marker with its last flag set enables the Cutoff menu item; clearvals must disable it
    // again.
    w->setcutoffmarker({60, 61, "16.0KHz", true});
    w->picture().buffer().SetPixelV(3, 4, rgb(1, 2, 3));
    QVERIFY(action(*w, "mnuCutoff")->isEnabled());
    QCOMPARE(w->findChild<QLabel*>("Label16")->text(), QString("a & b.wav"));

    w->clearvals();
    QCOMPARE(w->findChild<QPlainTextEdit*>("vitals")->toPlainText(), QString());
    QCOMPARE(w->findChild<QLabel*>("Label16")->text(), QString());
    QCOMPARE(w->findChild<QLabel*>("Label17")->text(), QString());
    QCOMPARE(w->findChild<QLabel*>("Label8")->text(), QString("0:00"));
    QVERIFY(!w->graphSeries().isVisible());
    QVERIFY(!w->findChild<QWidget*>("Line13")->isVisible());
    QVERIFY(!w->findChild<QWidget*>("Label6(1)")->isVisible());
    QVERIFY(!action(*w, "mnuCutoff")->isEnabled());
    // The pixel set above is back to the empty-picture colour, so clearvals wipes the buffer, not
    // only the labels.
    QCOMPARE(w->picture().buffer().GetPixel(3, 4), rgb(21, 21, 21));
  }

  void commandLineStartOpensTheWholeArgumentTextOnce() {
    const auto wav = *dir_ / "my song.wav";
    // Two seconds of 48 kHz, 24-bit mono pink noise through a 15 kHz lowpass (sinc -15k); -R makes
    // sox's output repeatable.
    QCOMPARE(test::run("sox -R -n -r 48000 -b 24 -c 1 " + test::quote(wav) + " synth 2 pinknoise vol 0.5 sinc -15k"), 0);
    // The marker setting is on before the window is made, so the marker must show as soon as
    // analysis ends.
    store([](Settings& s) { s.cutoffmarker = 1; });
    // The shell split the quoted path in two; the program joins and unquotes it.
    const QString path = QString::fromStdString(wav.string());
    // The path cut at its first space, with a quote kept on each outer end: for /t/my song.wav the
    // arguments are "\"/t/my" and "song.wav\"".
    auto w = makeWindow({"\"" + path.section(' ', 0, 0), path.section(' ', 1) + "\""});
    auto* timer = w->findChild<QTimer*>("Timer1");
    // Waiting for Timer1 to stop, then for the timing line, keeps the checks below from reading a
    // half-finished open.
    QTRY_VERIFY(!timer->isActive());
    QTRY_VERIFY(w->findChild<QLabel*>("Label17")->text().startsWith("Execution Time: Load "));

    QCOMPARE(w->findChild<QLabel*>("Label16")->text(), QString("my song.wav"));
    QCOMPARE(w->findChild<QLabel*>("Label8")->text(), QString("00:02"));
    // The top is half the 48 kHz rate, 24 kHz; with the default range (Half in Preferences) Label5
    // shows half of that, 12 kHz.
    QCOMPARE(w->findChild<QLabel*>("Label6(0)")->text(), QString("24KHz"));
    QCOMPARE(w->findChild<QLabel*>("Label5")->text(), QString("12KHz"));
    const QStringList vitals = w->findChild<QPlainTextEdit*>("vitals")->toPlainText().split('\n');
    QCOMPARE(vitals.mid(0, 3), QStringList({"Sample Rate: 48KHz", "Channels: 1", "Bits Per Sample: 24"}));
    QVERIFY(vitals.value(3).startsWith("Size: "));
    // 48000 × 24 × 1 = 1,152,000 bits per second, shown with a thousands separator; only the
    // leading digits are checked.
    QVERIFY(vitals.value(4).startsWith("Average Bitrate: 1,15"));
    QVERIFY(w->graphSeries().isVisible());
    // The graph now has 64 points instead of the single -100 point it starts with.
    QCOMPARE(w->graphSeries().count(), 64);
    // The bottom row is painted in the middle column, so the spectrogram was drawn across the
    // picture.
    QVERIFY(w->picture().buffer().GetPixel(400, 127) != rgb(21, 21, 21));
    // The lowpass at 15 kHz is marked, and the marker shows because the setting says so.
    auto* line = w->findChild<QWidget*>("Line13");
    auto* caption = w->findChild<QLabel*>("Label6(1)");
    QVERIFY(line->isVisible());
    QVERIFY(caption->text().endsWith("KHz"));
    const int row = line->y();
    QVERIFY2(row > 30 && row < 60, qPrintable(QString::number(row)));
    // The caption sits 13 px above a line at row 49 or lower, otherwise 1 px below it: a line at
    // row 55 puts it at 42, one at row 40 at 41.
    QCOMPARE(caption->y(), row >= 49 ? row - 13 : row + 1);
    QVERIFY(action(*w, "mnuCutoff")->isEnabled());
    QVERIFY(action(*w, "mnuSave")->isEnabled());
    QVERIFY(!w->statusPanel().isVisible());
    // The title is the file name, an em dash, then the program name.
    QCOMPARE(w->windowTitle(), QString::fromUtf8("my song.wav \u2014 Sonavue"));
    // lastpath holds the opened file's folder with a trailing slash, written as soon as the file
    // opened.
    QCOMPARE(stored().lastpath, dir_->path().string() + "/");

    // Unticking the menu hides the marker and stores the choice; ticking brings it back.
    action(*w, "mnuCutoff")->trigger();
    QVERIFY(!line->isVisible());
    QCOMPARE(stored().cutoffmarker, std::int16_t{0});
    action(*w, "mnuCutoff")->trigger();
    QVERIFY(line->isVisible() && caption->isVisible());
    QCOMPARE(stored().cutoffmarker, std::int16_t{1});

    // A window with no arguments still runs Timer1 but loads nothing, so its vitals stay empty.
    auto idle = makeWindow();
    QTRY_VERIFY(!idle->findChild<QTimer*>("Timer1")->isActive());
    QCOMPARE(idle->findChild<QPlainTextEdit*>("vitals")->toPlainText(), QString());
  }

  void aFlacFileOpensThroughThePlugins() {
    const auto wav = *dir_ / "tone.wav";
    const auto flac = *dir_ / "tone.flac";
    // Three seconds of 44.1 kHz, 16-bit stereo noise under a 16 kHz lowpass, then encoded to FLAC
    // and tagged; the space in TITLE is escaped for the shell.
    QCOMPARE(test::run("sox -R -n -r 44100 -b 16 -c 2 " + test::quote(wav) + " synth 3 pinknoise vol 0.5 sinc -16k"), 0);
    QCOMPARE(test::run("flac -s -f -o " + test::quote(flac) + " " + test::quote(wav) +
                       " && metaflac --set-tag=ARTIST=Someone --set-tag=TITLE=A\\ Tone --set-tag=ALBUM=Tests --set-tag=TRACKNUMBER=2 " +
                       test::quote(flac)),
             0);
    auto w = makeWindow({QString::fromStdString(flac.string())});
    QTRY_VERIFY(w->findChild<QLabel*>("Label17")->text().startsWith("Execution Time: Load "));
    const QStringList vitals = w->findChild<QPlainTextEdit*>("vitals")->toPlainText().split('\n');
    QVERIFY(vitals.value(3).startsWith("Size: "));
    // For FLAC, Size carries a ratio to the original and an Original Size line follows; the first
    // three vitals lines are unchanged.
    QVERIFY(vitals.value(3).endsWith("% of original)"));
    QVERIFY(vitals.value(4).startsWith("Original Size: "));
    QVERIFY(vitals.last().startsWith("Compressor: libFLAC "));
    // 3 × 44100 + 1 = 132301 samples.
    QCOMPARE(w->shown()->audio.samplecount, std::int64_t{3 * 44100 + 1});
    // What its tags name follows the file's name in the title; the designed vitals stay as they are.
    QCOMPARE(w->windowTitle(), QString::fromUtf8("tone.flac \u2014 Someone \u2013 A Tone (Tests) \u2014 Sonavue"));
    // The tooltip lists the tags in a fixed order, Artist, Album, Track, Title, not the order
    // metaflac set them in.
    QCOMPARE(w->findChild<QLabel*>("Label16")->toolTip(), QString("Artist: Someone\nAlbum: Tests\nTrack: 2\nTitle: A Tone"));
  }

  void closingTheWindowStopsADecode() {
    const auto wav = *dir_ / "long.wav";
    const auto flac = *dir_ / "long.flac";
    // A 300-second sine makes a decode long enough for the timer below to catch it under way.
    QCOMPARE(test::run("sox -R -n -r 44100 -b 16 -c 2 " + test::quote(wav) + " synth 300 sine 1000"), 0);
    QCOMPARE(test::run("flac -s -f --fast -o " + test::quote(flac) + " " + test::quote(wav)), 0);
    auto w = makeWindow({QString::fromStdString(flac.string())});
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      // Closing only when the decode message shows and progress has moved makes the close land
      // mid-decode, neither before it starts nor after it ends.
      if (w->statusPanel().statusText()->text() == "Decoding to WAV..." && w->statusPanel().progressBar()->value() > 0) {
        closer.stop();
        w->close();
      }
    });
    // Polls every millisecond; the lambda captures w and closer by reference, and both live until
    // the wait below ends.
    closer.start(1);
    // 20 seconds for slow machines; waiting for the timer to stop shows the close came from the
    // lambda.
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible() && !closer.isActive(), 20000);
    // The decode stopped at its next chunk and nothing was analysed.
    QTRY_VERIFY(!w->busy());
    // Label17 stays empty because analysis never ran.
    QCOMPARE(w->findChild<QLabel*>("Label17")->text(), QString());
    QVERIFY(!w->shown());
  }

  void aCancelledOpenLeavesTheWindowAsItWas() {
    const auto wav = *dir_ / "long.wav";
    const auto flac = *dir_ / "long.flac";
    QCOMPARE(test::run("sox -R -n -r 44100 -b 16 -c 2 " + test::quote(wav) + " synth 300 sine 1000"), 0);
    QCOMPARE(test::run("flac -s -f --fast -o " + test::quote(flac) + " " + test::quote(wav)), 0);
    // The sample is opened first so there is a shown file that the cancelled open must leave
    // untouched.
    auto w = openedWindow();
    const QString title = w->windowTitle();
    // Grabbed before and compared after: the picture must come back even though the cancelled
    // decode painted into it.
    const QImage before = w->picture().grab().toImage();
    const QString vitals = w->findChild<QPlainTextEdit*>("vitals")->toPlainText();
    // The panel names the file and has Cancel; pressing it (or Esc) stops the open.
    QTimer canceller;
    QString named;
    bool paintedEarly = false;
    // Acts on the first poll after progress starts with the panel shown; named and paintedEarly
    // are read only after the wait.
    QObject::connect(&canceller, &QTimer::timeout, [&] {
      if (w->statusPanel().progressBar()->value() > 0 && w->statusPanel().isVisible()) {
        canceller.stop();
        named = w->statusPanel().fileName()->text();
        // The picture fills in from the left while the file decodes.
        const PictureBuffer& picture = w->picture().buffer();
        // Only row 100 is sampled: its first column painted and its last still background at the
        // moment of cancel.
        paintedEarly = picture.GetPixel(0, 100) != picture.background() &&
                       picture.GetPixel(picture.width() - 1, 100) == picture.background();
        w->statusPanel().cancelButton()->click();
      }
    });
    canceller.start(1);
    // The canceller starts before openFiles so its first poll can come as soon as the panel shows.
    w->openFiles({QString::fromStdString(flac.string())});
    QTRY_VERIFY(!w->busy() && !canceller.isActive());
    QCOMPARE(named, QString("long.flac"));
    QVERIFY(paintedEarly);
    QCOMPARE(w->windowTitle(), title);
    QCOMPARE(w->findChild<QLabel*>("Label16")->text(), QString("lowpass-16k.wav"));
    QCOMPARE(w->findChild<QPlainTextEdit*>("vitals")->toPlainText(), vitals);
    // QImage equality compares every pixel, so any column left by the cancelled decode fails here.
    QCOMPARE(w->picture().grab().toImage(), before);
    QVERIFY(action(*w, "mnuSave")->isEnabled());
    QVERIFY(!w->statusPanel().isVisible());
  }

  void aFailedOpenReportsAndReturnsToIdle() {
    auto w = openedWindow();
    QVERIFY(action(*w, "mnuSave")->isEnabled());
    QString message;
    // Armed before the open, since the error box blocks until it closes; the default Command1
    // closes it after the text is read.
    onNextModal([&](QWidget& dialog) { message = dialog.findChild<QPlainTextEdit*>("e_desc")->toPlainText(); });
    w->openFiles({"/nowhere/track.xyz"});
    QTRY_VERIFY(!w->busy() && !message.isEmpty());
    // The extension is named in brackets, then the file's base name on a line of its own.
    QCOMPARE(message, QString("Unsupported file type (xyz)\nFile: track.xyz"));
    QVERIFY(!w->statusPanel().isVisible());
    QVERIFY(action(*w, "mnuOpen")->isEnabled());
    // Nothing is shown, so there is nothing to save; the caption is the program's own again.
    QVERIFY(!action(*w, "mnuSave")->isEnabled());
    QCOMPARE(w->windowTitle(), QString("Sonavue"));
  }

  void openDialogFiltersReadAsTheToolkitWantsThem() {
    // Each caption is followed by ';'-separated patterns after '|'; each pair becomes "caption
    // (patterns)" with spaces, and *.* becomes *.
    QCOMPARE(qtNameFilters("Supported Types|*.mp3;*.ape;*.flac;*.wav|All Files|*.*"),
             QStringList({"Supported Types (*.mp3 *.ape *.flac *.wav)", "All Files (*)"}));
  }

  void errorDialogShowsTitleIconAndLineBrokenMessage() {
    auto w = makeWindow();
    bool checked = false;
    // The checks run inside the dialog's modal loop; a failing QCOMPARE returns from the lambda
    // early and onNextModal still clicks OK.
    onNextModal([&](QWidget& dialog) {
      QCOMPARE(dialog.objectName(), QString("frmError"));
      QCOMPARE(dialog.windowTitle(), QString("Failed to load file"));
      QCOMPARE(dialog.size(), QSize(345, 136));
      QCOMPARE(dialog.findChild<QLabel*>("e_title")->text(), QString("Failed to load file"));
      QVERIFY(dialog.findChild<QLabel*>("e_title")->font().bold());
      auto* desc = dialog.findChild<QPlainTextEdit*>("e_desc");
      QCOMPARE(desc->toPlainText(),
               QString("Sonavue only supports up to 2 channels\nThe file selected reports 6 channels"));
      QVERIFY(desc->isReadOnly());
      QCOMPARE(desc->geometry(), QRect(80, 40, 257, 49));
      QVERIFY(!dialog.findChild<QLabel*>("Picture1")->pixmap().isNull());
      auto* ok = dialog.findChild<QPushButton*>("Command1");
      QCOMPARE(ok->text(), QString("OK"));
      QCOMPARE(ok->geometry(), QRect(224, 104, 113, 25));
      QVERIFY(ok->isDefault());
      checked = true;
    });
    // Each '#' in the message becomes a line break in the box, as the expected "\n" above shows.
    w->showerror({"Failed to load file", "Sonavue only supports up to 2 channels#The file selected reports 6 channels",
                 kIconExclamation});
    QVERIFY(checked);  // showerror returned only after the dialog was closed
  }

  // Every text of every window shows whole, with the longest texts the program produces.
  void everyTextShowsWhole() {
    // An hour-long file through the whole open.
    const auto second = *dir_ / "second.wav";
    const auto wav = *dir_ / "hour.wav";
    // One second of 8 kHz tone repeated 3660 more times gives 3661 s, which formats as 1:01:01.
    QCOMPARE(test::run("sox -R -n -r 8000 -b 16 -c 1 " + test::quote(second) + " synth 1 sine 1000 vol 0.3 && sox " +
                       test::quote(second) + " " + test::quote(wav) + " repeat 3660"),
             0);
    auto w = makeWindow({QString::fromStdString(wav.string())});
    // 30 seconds allowed for the hour-long open.
    QTRY_VERIFY_WITH_TIMEOUT(w->findChild<QLabel*>("Label17")->text().startsWith("Execution Time"), 30000);
    QCOMPARE(w->findChild<QLabel*>("Label8")->text(), QString("1:01:01"));
    VERIFY_TEXTS_WHOLE(*w);

    // The longest of each: a 10-line MP3 list, a day-long duration, a 384 kHz file, minutes of loading.
    w->clearvals();
    for (const char* line : {"Sample Rate: 48KHz", "Channels: 2 (Dual Channel)", "Bits Per Sample: 16",
                             "Size: 123.45MB (16% of original)", "Original Size: 1234.56MB", "Average Bitrate: 320kbps",
                             "Compressor: LAME3.100", "Quality: V0 (extreme)", "Original Sample Rate: > 48KHz",
                             "Lowpass Frequency: 20.5KHz"}) {
      w->vitalsadd(line);
    }
    // 86399 s is 23:59:59, one second short of a day.
    w->setlabel(Label::Duration, fmttime(86399));
    w->setlabel(Label::TopFrequency, "192KHz");
    w->setlabel(Label::GraphHigh, "192KHz");
    w->setlabel(Label::GraphLow, "96KHz");
    // 120 + 16 + 120 + 5 = 261 characters, far wider than Label16.
    const std::string longName = std::string(120, 'n') + " - the middle - " + std::string(120, 'e') + ".flac";
    w->setlabel(Label::FileName, longName);
    w->settiming("Execution Time: Load 123456ms / Analysis 12345ms / Total 135801ms");
    w->setcutoffmarker({60, 61, "19.9KHz", true});
    // The status panel is shown with its longest message so its text is checked with the rest,
    // then hidden again.
    w->frameon("Waiting for decoder...");
    VERIFY_TEXTS_WHOLE(*w);
    w->frameoff();
    // A long name is shortened in the middle; the whole of it is the tooltip.
    auto* name = w->findChild<QLabel*>("Label16");
    // U+2026 is the ellipsis that marks where the middle was cut.
    QVERIFY(name->text().contains(QChar(0x2026)));
    QVERIFY(name->text().startsWith("nnn") && name->text().endsWith("eee.flac"));
    QCOMPARE(name->toolTip(), QString::fromStdString(longName));
    w->setlabel(Label::FileName, "short.wav");
    // A name that fits has no tooltip; the earlier one is cleared.
    QCOMPARE(name->toolTip(), QString());

    // Every message an error box shows.
    for (const char* message :
         {"Sonavue only supports 16bit and 24bit files#The file selected reports 8bits per sample",
          "Sonavue only supports up to 2 channels#The file selected reports 8 channels",
          "Unable to load file due to lack of available memory#Sonavue is not yet optimized to handle very large "
          "audio files (>10mins)",
          "Unsupported WAVE format. Sonavue only supports uncompressed PCM (windows)",
          "Sonavue only supports APE files newer than version 3.97. The file selected is 3.92#Support for older "
          "format files is coming soon",
          "This file doesn't appear to be a valid APE file (file descriptor missing)",
          "Unexpected end of file when reading header. Not a vaild WAV",
          "Bad file position: the file is too short for the header being read",
          "Overflow: a header field holds a number too large for 32 bits",
          "Division by zero: the input plugin reports a track length of 0",
          "Unsupported XING flags#Please report this and it will be looked into",
          "Unable to load any input plugins from /usr/local/lib/sonavue/Plugins",
          "Fatal Error writing data to registry (settings.reg: No space left on device)#Sonavue needs to close",
          "The picture could not be written to /home/someone/Music/an album with a long name/a picture of it.bmp#"
          "Permission denied"}) {
      // The message goes through expandLineBreaks with "\n", so its '#' markers become line
      // breaks, the form in which the box shows two-part messages.
      frmError error("Failed to load file", QString::fromStdString(expandLineBreaks(message, "\n")), kIconExclamation,
                     w.get());
      // Shown non-modally, so the test goes on without answering it, and closed before the next
      // message.
      error.show();
      VERIFY_TEXTS_WHOLE(error);
      error.close();
    }
    // A message that fits keeps the designed box (at the toolkit's font; a larger one grows it).
    frmError small("Failed to open file", "Path does not exist or access denied", kIconExclamation, w.get());
    // A larger font grows the box, so the designed sizes are checked only at the toolkit's own
    // font.
    if (!qEnvironmentVariableIsSet("SONAVUE_TEST_FONT_POINTS")) {
      QCOMPARE(small.size(), QSize(345, 136));
      QCOMPARE(small.findChild<QWidget*>("e_desc")->geometry(), QRect(80, 40, 257, 49));
    }

    // A default Settings and the test's verb: the dialog is only shown, never accepted, so neither
    // is written to.
    Settings settings;
    const AnalyzeVerb someVerb = verb();
    frmPrefs prefs(settings, someVerb, w.get());
    prefs.show();
    VERIFY_TEXTS_WHOLE(prefs);
    frmAbout about(w.get());
    about.show();
    VERIFY_TEXTS_WHOLE(about);
    frmViewer viewer;
    viewer.show();
    // The viewer's status panel is shown by hand with its message so that text is measured too.
    viewer.statusPanel().show();
    viewer.statusPanel().statusText()->setText("Analyzing WAV file...");
    VERIFY_TEXTS_WHOLE(viewer);

    // Help opens as a child dialog named frmHelp and the trigger returns, so it is found by name
    // afterwards.
    action(*w, "mnuGuide")->trigger();
    VERIFY_TEXTS_WHOLE(*w->findChild<QDialog*>("frmHelp"));
  }

  void theCutoffCaptionReadsOnAnyPicture() {
    auto w = makeWindow();
    PictureBuffer& picture = w->picture().buffer();
    // Every pixel white, the worst case for a light caption.
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) picture.SetPixelV(x, y, rgb(255, 255, 255));
    }
    w->setcutoffmarker({70, 57, "16.0KHz", true});
    auto* caption = w->findChild<QLabel*>("Label6(1)");
    QCOMPARE(caption->pos(), QPoint(1, 57));
    // Grabbing only the caption's rectangle shows the caption as it looks over the painted pixels.
    const QImage shown = w->picture().grab(caption->geometry()).toImage();
    // White text on a white picture would vanish: most of the caption's box is dark.
    int dark = 0;
    for (int y = 0; y < shown.height(); ++y) {
      // A pixel counts as dark when its grey level is under 100 of 255.
      for (int x = 0; x < shown.width(); ++x) dark += qGray(shown.pixel(x, y)) < 100 ? 1 : 0;
    }
    // More than half of the box must be dark, dark × 2 > area: for a 30×13 box that is at least
    // 196 of 390 pixels.
    QVERIFY2(dark * 2 > shown.width() * shown.height(), qPrintable(QString::number(dark)));
  }

  void preferencesOkStoresAndCancelLeavesAlone() {
    auto w = makeWindow();
    // First session: switch the graph to Full and tick Check2, then the default Command1 accepts.
    onNextModal([](QWidget& prefs) {
      QCOMPARE(prefs.windowTitle(), QString("Preferences"));
      QVERIFY(prefs.width() >= 280);  // as designed, or wider where a caption needs it
      QCOMPARE(prefs.height(), 275);
      QCOMPARE(prefs.findChild<QRadioButton*>("Option1(0)")->text(), QString("Half "));
      QCOMPARE(prefs.findChild<QRadioButton*>("Option1(1)")->text(), QString("Full "));
      QVERIFY(prefs.findChild<QRadioButton*>("Option1(0)")->isChecked());
      // Check1(1) and Combo1 start disabled with fresh settings.
      QVERIFY(!prefs.findChild<QCheckBox*>("Check1(1)")->isEnabled());
      QVERIFY(!prefs.findChild<QWidget*>("Combo1")->isEnabled());
      // OK is pinned 96 px from the right edge, so it moves with a widened dialog.
      QCOMPARE(prefs.findChild<QWidget*>("Command1")->geometry(), QRect(prefs.width() - 96, 240, 89, 25));
      prefs.findChild<QRadioButton*>("Option1(1)")->setChecked(true);
      prefs.findChild<QCheckBox*>("Check2")->setChecked(true);
    });
    action(*w, "mnuPrefs")->trigger();
    // Option1(1) gives magdepth 1 and Check2 gives threading 1; both reach the window and the
    // file.
    QCOMPARE(w->settings().magdepth, std::int16_t{1});
    QCOMPARE(w->settings().threading, std::int16_t{1});
    QCOMPARE(stored().magdepth, std::int16_t{1});
    QCOMPARE(stored().threading, std::int16_t{1});

    onNextModal([](QWidget& prefs) {
      QVERIFY(prefs.findChild<QRadioButton*>("Option1(1)")->isChecked());  // loaded from the settings
      QVERIFY(prefs.findChild<QCheckBox*>("Check2")->isChecked());
      prefs.findChild<QRadioButton*>("Option1(0)")->setChecked(true);
      prefs.findChild<QCheckBox*>("Check2")->setChecked(false);
    }, "Command2");
    action(*w, "mnuPrefs")->trigger();
    QCOMPARE(w->settings().magdepth, std::int16_t{1});
    QCOMPARE(stored().threading, std::int16_t{1});
    // With a file shown, a new graph range applies at once, from the audio in memory.
    w = openedWindow();
    // With magdepth 1 stored above, Label5 reads 0KHz.
    QCOMPARE(w->findChild<QLabel*>("Label5")->text(), QString("0KHz"));
    const int rows = w->graphSeries().count();
    // Switching to Half redraws from the audio in memory: Label5 rises above 0 and the graph keeps
    // fewer points.
    onNextModal([](QWidget& prefs) { prefs.findChild<QRadioButton*>("Option1(0)")->setChecked(true); });
    action(*w, "mnuPrefs")->trigger();
    // Waits for the redraw that the new range starts.
    QTRY_VERIFY(!w->busy());
    QVERIFY(w->findChild<QLabel*>("Label5")->text() != QString("0KHz"));
    QVERIFY(w->graphSeries().count() < rows);
  }

  void theAnalyzeVerbIsADesktopEntry() {
    std::filesystem::create_directories(*dir_ / "data-dir" / "mime");
    // Lines are weight:type:pattern; the comment line is skipped and types keep file order, and
    // for *.wav only audio/x-wav at weight 60 is kept over audio/wav at 40, as the expected
    // MimeType line shows.
    test::writeFile(*dir_ / "data-dir" / "mime" / "globs2",
                    "# comment\n50:audio/mpeg:*.mp3\n50:audio/flac:*.flac\n60:audio/x-wav:*.wav\n40:audio/wav:*.wav\n");
    const auto entry = *dir_ / "data-home" / "applications" / "sonavue-analyze.desktop";
    auto w = windowWithVerb();
    QVERIFY(!w->contextMenuRegistered());
    // Each call arms the answer before triggering Preferences, and the default Command1 then
    // applies the tick.
    const auto setVerb = [&](bool on) {
      onNextModal([on](QWidget& prefs) { prefs.findChild<QCheckBox*>("Check1(0)")->setChecked(on); });
      action(*w, "mnuPrefs")->trigger();
    };
    setVerb(true);
    QVERIFY(w->contextMenuRegistered());
    const std::string text = test::readFile(entry);
    QVERIFY2(text.find("MimeType=audio/mpeg;audio/flac;audio/x-wav;\n") != std::string::npos, text.c_str());
    // Exec quotes the program's path so a folder with spaces still works, and ends with %f, the
    // desktop-entry code for one file.
    QVERIFY2(text.find("Exec=\"" + programFolder().string() + "/sonavue\" %f\n") != std::string::npos, text.c_str());
    // The next start finds the registration; the dialog shows it.
    auto next = windowWithVerb();
    QVERIFY(next->contextMenuRegistered());
    // commandFor gives the same quoted program with %1 where the entry has %f.
    QCOMPARE(verb().commandFor(".flac"), "\"" + programFolder().string() + "/sonavue\" %1");

    setVerb(false);
    // Unticking removes the entry file, and a later window finds no registration.
    QVERIFY(!std::filesystem::exists(entry));
    QVERIFY(!windowWithVerb()->contextMenuRegistered());
  }

  void theSpectrogramIsSavedAsABitmap() {
    auto w = openedWindow();
    const auto target = *dir_ / "picture";
    // nullptr as the button: the lambda closes the file dialog itself with accept(), after
    // selecting the target.
    onNextModal([&](QWidget& dialog) {
      // dynamic_cast on a reference throws if the modal is not a QFileDialog, failing the test at
      // once.
      auto& files = dynamic_cast<QFileDialog&>(dialog);
      QCOMPARE(files.windowTitle(), QString("Save Spectrogram"));
      QCOMPARE(files.defaultSuffix(), QString("bmp"));
      QCOMPARE(files.nameFilters(), QStringList({"Bitmap Files (*.bmp)", "PNG Files (*.png)", "All Files (*)"}));
      // The path has no extension; defaultSuffix adds ".bmp", which is why the file is read back
      // as picture.bmp.
      files.selectFile(QString::fromStdString(target.string()));
      // Called through QDialog&, where accept() is public; being virtual it still runs the file
      // dialog's own accept.
      static_cast<QDialog&>(files).accept();
    }, nullptr);
    action(*w, "mnuSave")->trigger();
    const auto saved = decodeBmp24(test::readFile(target.string() + ".bmp"));
    // decodeBmp24 gives an empty result when the bytes are not a 24-bit bitmap, and this check
    // then fails.
    QVERIFY(saved);
    QCOMPARE(saved->width(), 800);
    // Every saved pixel equals the buffer, so the bitmap is the spectrogram as drawn, not a screen
    // grab.
    QVERIFY(saved->pixels() == w->picture().buffer().pixels());

    // A folder in the way: a clear message and no partial file.
    std::filesystem::create_directory(*dir_ / "taken.bmp");
    QString message;
    onNextModal([&](QWidget& error) { message = error.findChild<QPlainTextEdit*>("e_desc")->toPlainText(); });
    // Called directly, so no file dialog is involved.
    w->saveSpectrogram((*dir_ / "taken.bmp").string());
    QVERIFY(message.startsWith("The picture could not be written to "));
    // The folder is still a folder: the failed save did not replace it.
    QVERIFY(std::filesystem::is_directory(*dir_ / "taken.bmp"));
  }

  void theViewerSpansTheScreen() {
    auto idle = makeWindow();
    idle->Picture1_DblClick();  // nothing loaded
    QVERIFY(!idle->viewer());

    auto w = openedWindow();
    w->Picture1_DblClick();
    frmViewer* viewer = w->viewer();
    QVERIFY(viewer);
    // Waits up to 20 seconds for painting() to turn false before measuring.
    QTRY_VERIFY_WITH_TIMEOUT(!viewer->painting(), 20000);
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    // The window with its frame spans the screen, not one pixel more.
    QCOMPARE(viewer->frameGeometry().width(), screenWidth);
    QCOMPARE(viewer->frameGeometry().x(), 0);
    // The picture is 10 px wider than the viewer and starts at x = −8, so it overhangs both sides.
    QCOMPARE(viewer->picture().width(), viewer->width() + 10);
    QCOMPARE(viewer->picture().x(), -8);
    // Usable columns: the picture's width less kBorder on each side.
    const int inner = viewer->width() + 10 - 2 * frmViewer::kBorder;
    QCOMPARE(viewer->picture().buffer().width(), inner);
    QCOMPARE(viewer->picture().buffer().height(), 512);
    QVERIFY(!viewer->statusPanel().isVisible());
    // One column per pixel, down to a multiple of four whose last frame fits.
    const std::int64_t s = w->shown()->audio.samplecount;
    // hop is samples per column, s / inner rounded to the nearest integer.
    const auto hop = static_cast<std::int64_t>(std::nearbyint(static_cast<double>(s) / inner));
    int columns = inner;
    while (columns % 4 != 0 || (columns - 1) * hop + 1024 > s) --columns;
    // Fewer than 16 columns are cut.
    QVERIFY(columns > inner - 16);
    // The last kept column is painted at the bottom row, and the first column after it is still
    // background.
    QVERIFY(viewer->picture().buffer().GetPixel(columns - 1, 511) != rgb(21, 21, 21));
    QCOMPARE(viewer->picture().buffer().GetPixel(columns, 0), rgb(21, 21, 21));
    // Non-modal, so the main window stays usable while it is open.
    QVERIFY(!viewer->isModal());
    // A second double-click paints the same window again.
    w->Picture1_DblClick();
    // The same pointer: no second viewer is made.
    QCOMPARE(w->viewer(), viewer);

    // After an open that failed before its audio, nothing happens.
    viewer->close();
    // Closing the viewer clears w->viewer().
    QTRY_VERIFY(!w->viewer());
    // An empty check: the default OK closes the error box.
    onNextModal([](QWidget&) {});
    w->openFiles({"/nowhere/x.txt"});
    QTRY_VERIFY(!w->busy());
    // After the failed open no viewer opens, although a file was shown before.
    w->Picture1_DblClick();
    QVERIFY(!w->viewer());
  }

  void theGraphFollowsADarkTheme() {
    auto w = openedWindow();
    QPalette dark = w->palette();
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(220, 220, 220));
    // Only Base and Text are changed; the chart takes its background from Base and its axis label
    // colour from Text.
    w->setPalette(dark);
    QChart* chart = w->graphSeries().chart();
    QCOMPARE(chart->backgroundBrush().color(), QColor(30, 30, 30));
    // Every axis is checked, not just one.
    for (QAbstractAxis* axis : chart->axes()) QCOMPARE(axis->labelsBrush().color(), QColor(220, 220, 220));
  }

  void aboutBoxAndHelp() {
    // Two spaces separate the version from "Build"; the third number is the build.
    QCOMPARE(versionText(1, 2, 34), QString("Version 1.2  Build 34"));
    auto w = makeWindow();
    onNextModal([](QWidget& about) {
      QCOMPARE(about.windowTitle(), QString("About Sonavue"));
      // At least the designed width, more where a text needs it.
      QVERIFY(about.width() >= 364);
      QCOMPARE(about.height(), 197);
      QCOMPARE(about.findChild<QLabel*>("Label1")->text(), QString("Sonavue"));
      QCOMPARE(about.findChild<QLabel*>("Label2")->text(), versionText(SONAVUE_VERSION_MAJOR, SONAVUE_VERSION_MINOR, SONAVUE_VERSION_PATCH));
      QCOMPARE(about.findChild<QLabel*>("Label3")->text(), QString(kLegalNotice));
      QVERIFY(!about.findChild<QLabel*>("Label4"));  // no web page, no address
      QCOMPARE(about.findChild<QLabel*>("Image2")->pixmap().size(), QSize(152, 82));
      // OK is centred: (width − 88) / 2, which is 138 at the designed 364.
      QCOMPARE(about.findChild<QWidget*>("Command1")->geometry(), QRect((about.width() - 88) / 2, 161, 88, 25));
    });
    action(*w, "mnuAbout")->trigger();

    // F1: the program's own help, from its resources, whole at any scaling.
    QCOMPARE(action(*w, "mnuGuide")->shortcut(), QKeySequence(Qt::Key_F1));
    action(*w, "mnuGuide")->trigger();
    auto* help = w->findChild<QDialog*>("frmHelp");
    QVERIFY(help && help->isVisible());
    const QString shown = help->findChild<QTextBrowser*>("helpText")->toPlainText();
    // Each section heading must appear in the rendered help text.
    for (const char* part : {"The picture", "The graph", "The cutoff", "The verdict", "Keys", "sonavue-cli"}) {
      QVERIFY2(shown.contains(part), part);
    }
    // The help is wider than this line at the dialog's own font, so a larger font raises the bar
    // with it.
    QVERIFY(help->width() > QFontMetrics(help->font()).horizontalAdvance("The magnitude graph under the picture shows"));
    help->close();
  }

  // A setting that could not be written: the message, then the program ends
  // (in a child process, which it ends). Forking is safe only in a process
  // that has run nothing else, so this runs in a test run of its own.
  void aFatalFailureIsShownThenEndsTheProgram() {
    if (!qEnvironmentVariableIsSet("SONAVUE_FORKING_TEST")) QSKIP("runs as ui_fatal_ends_the_program");
    const auto seen = *dir_ / "seen";
    // After fork the child sees the same temporary folder, so the file it writes is readable by
    // the parent.
    const pid_t child = ::fork();
    if (child == 0) {
      auto w = makeWindow();
      // The child records title and message as "title|message" before the box closes and fatal
      // ends the process.
      onNextModal([&](QWidget& box) {
        test::writeFile(seen, box.windowTitle().toStdString() + "|" +
                                  box.findChild<QPlainTextEdit*>("e_desc")->toPlainText().toStdString());
      });
      // fatal does not return: the process ends with EXIT_FAILURE once the box is closed.
      w->fatal(describe(Problem::SettingsWriteFailed, "disk full"));
      std::_Exit(99);  // not reached
    }
    int status = 0;
    // waitpid reaps the child; WIFEXITED rules out a signal, and the status must be EXIT_FAILURE,
    // not the 99 of the line after fatal.
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), EXIT_FAILURE);
    // The message's '#' became "\n" in the box, and that is what was written.
    QCOMPARE(test::readFile(seen),
             std::string("Error saving settings|Fatal Error writing data to registry (disk full)\nSonavue needs to close"));
  }

  void exitClosesTheWindow() {
    auto w = makeWindow();
    // The spy counts closing emissions; exactly one means the menu closed the window once.
    QSignalSpy closing(w.get(), &frmMain::closing);
    action(*w, "mnuExit")->trigger();
    QCOMPARE(closing.count(), 1);
    QVERIFY(!w->isVisible());
  }

  // Last, as it runs the application's own event loop to its end: the program
  // ends when its last window closes, not with the main window.
  void theViewerKeepsTheProgramRunningAfterTheMainWindowCloses() {
    auto w = openedWindow();
    w->Picture1_DblClick();
    QPointer<frmViewer> viewer = w->viewer();
    QVERIFY(viewer);
    // Turned on here so the application quits once the viewer, the last window, closes.
    QApplication::setQuitOnLastWindowClosed(true);
    bool viewerShownAfterMainClosed = false;
    // Deferred to run inside exec(): close the main window, then 300 ms later check that the
    // viewer still shows and close it.
    QTimer::singleShot(0, [&] {
      w->close();
      QTimer::singleShot(300, [&] {
        viewerShownAfterMainClosed = viewer && viewer->isVisible();
        if (viewer) viewer->close();  // the last window: now the program ends
      });
    });
    QTimer::singleShot(20000, qApp, &QCoreApplication::quit);  // never hang the suite
    // Returns when the last window closes, or at the 20-second quit.
    QApplication::exec();
    QVERIFY(viewerShownAfterMainClosed);
    QVERIFY(!viewer);  // closing the viewer discarded it
  }
};

}  // namespace sonavue

// QTEST_MAIN makes the QApplication and runs initTestCase once, then init before each private
// slot, in declaration order, which keeps the event-loop test last.
QTEST_MAIN(sonavue::frmMainTest)
#include "frmMainTest.moc"
