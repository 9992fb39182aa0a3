#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "platform/RegistryFileHive.h"
#include "settings/modReg.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"
#include "support/Tools.h"
#include "ui/PictureBox.h"
#include "ui/StatusPanel.h"
#include "ui/frmMain.h"

namespace sonavue {

class frmMainTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TempDir> dir_;
  std::unique_ptr<Registry> registry_;

  std::unique_ptr<frmMain> makeWindow(QStringList arguments = {}) {
    auto window = std::make_unique<frmMain>(*registry_, std::move(arguments));
    window->show();
    return window;
  }

  static QRect geometryOf(QWidget& root, const char* name) {
    auto* w = root.findChild<QWidget*>(name);
    return w ? w->geometry() : QRect();
  }

  static QAction* action(QWidget& root, const char* name) { return root.findChild<QAction*>(name); }

  // Runs `check` on the next modal dialog once it shows, then closes it with its default button.
  static void onNextModal(std::function<void(QWidget&)> check) {
    auto* poll = new QTimer();
    QObject::connect(poll, &QTimer::timeout, [poll, check] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      poll->stop();
      poll->deleteLater();
      check(*modal);
      modal->findChild<QPushButton*>("Command1")->click();
    });
    poll->start(5);
  }

 private slots:
  void init() {
    dir_ = std::make_unique<test::TempDir>();
    registry_ = std::make_unique<HiveRegistry>(
        std::make_unique<EmptyHive>(), std::make_unique<RegistryFileHive>(*dir_ / "settings.reg", "HKEY_CURRENT_USER"));
  }

  void layoutIsPixelExact() {
    auto w = makeWindow();
    QCOMPARE(w->centralWidget()->size(), QSize(902, 422));
    QCOMPARE(w->windowTitle(), QString("Sonavue"));
    QCOMPARE(geometryOf(*w, "Picture7"), QRect(16, 16, 873, 193));
    QCOMPARE(geometryOf(*w, "Picture8"), QRect(55, 31, 802, 130));
    QCOMPARE(geometryOf(*w, "Picture1"), QRect(56, 32, 800, 128));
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
    QCOMPARE(geometryOf(*w, "Frame3"), QRect(304, 168, 321, 89));
    QCOMPARE(geometryOf(*w, "lblStatus"), QRect(24, 16, 281, 33));
    QCOMPARE(geometryOf(*w, "ProgressBar1"), QRect(24, 48, 273, 25));

    QCOMPARE(w->findChild<QLabel*>("Label6(0)")->text(), QString("22KHz"));
    QCOMPARE(w->findChild<QLabel*>("Label7")->text(), QString("0KHz"));
    QCOMPARE(w->findChild<QLabel*>("Label8")->text(), QString("0:00"));
    QCOMPARE(w->findChild<QLabel*>("Label6(1)")->text(), QString("xxKHz"));
    QCOMPARE(w->findChild<QGroupBox*>("Frame1")->title(), QString("Vitals"));
    QCOMPARE(w->statusPanel().lblStatus()->text(), QString("Loading WAV file..."));
    QVERIFY(!w->statusPanel().isVisible());
    QVERIFY(!w->findChild<QWidget*>("Line13")->isVisible());
    QVERIFY(!w->findChild<QWidget*>("Label6(1)")->isVisible());
    QCOMPARE(w->statusPanel().ProgressBar1()->maximum(), 100);
    // The chart starts with one row at -100.
    QCOMPARE(w->graphSeries().count(), 1);
    QCOMPARE(w->graphSeries().at(0).y(), -100.0);
    QCOMPARE(w->state().audio.samples.size(), std::size_t{1});
    QVERIFY(w->state().pluginpath.ends_with("/Plugins"));
  }

  void menusHaveTheirCaptionsAndStartStates() {
    auto w = makeWindow();
    QStringList captions;
    for (QAction* menu : w->menuBar()->actions()) {
      captions << menu->text();
      for (QAction* item : menu->menu()->actions()) captions << (item->isSeparator() ? "-" : item->text());
    }
    QCOMPARE(captions, QStringList({"File", "Open File", "Save Spectrogram", "-", "Exit", "Options",
                                    "Show Frequency Cutoff", "-", "Preferences", "Help", "Sonavue Help",
                                    "Sonavue Website", "-", "About Sonavue"}));
    QVERIFY(action(*w, "mnuOpen")->isEnabled());
    QVERIFY(!action(*w, "mnuSave")->isEnabled());
    QVERIFY(!action(*w, "mnuCutoff")->isEnabled());
    QVERIFY(!action(*w, "mnuCutoff")->isChecked());
    QVERIFY(action(*w, "mnuPrefs")->isEnabled());
  }

  void startUpReadsTheNumberSettings() {
    test::RecordingHost host;
    modReg::savesettingnum(*registry_, host, "cutoffmarker", 1);
    modReg::savesettingnum(*registry_, host, "magdepth", 1);
    modReg::savesettingnum(*registry_, host, "threading", 1);
    auto w = makeWindow();
    QVERIFY(action(*w, "mnuCutoff")->isChecked());
    QCOMPARE(w->state().magdepth, std::int16_t{1});
    QCOMPARE(w->state().threading, std::int16_t{1});
    QCOMPARE(w->state().cutoffmarker, std::int16_t{1});
    QCOMPARE(w->state().ctxmenu, std::int16_t{0});
  }

  void busyStateDisablesAndRestoresTheMenus() {
    auto w = makeWindow();
    w->frameoff();  // idle: nothing changes
    QVERIFY(!action(*w, "mnuSave")->isEnabled());

    w->frameon("Loading WAV file...");
    QVERIFY(w->statusPanel().isVisible());
    QCOMPARE(w->statusPanel().lblStatus()->text(), QString("Loading WAV file..."));
    for (const char* name : {"mnuOpen", "mnuSave", "mnuPrefs"}) QVERIFY(!action(*w, name)->isEnabled());
    for (const char* name : {"mnuExit", "mnuGuide", "mnuSite", "mnuAbout"}) QVERIFY(action(*w, name)->isEnabled());
    w->frameon("Decoding to WAV...");  // already busy: only the text changes
    QCOMPARE(w->statusPanel().lblStatus()->text(), QString("Decoding to WAV..."));
    w->setprogress(40);

    w->frameoff();
    QVERIFY(!w->statusPanel().isVisible());
    QCOMPARE(w->statusPanel().ProgressBar1()->value(), 0);
    QCOMPARE(w->statusPanel().lblStatus()->text(), QString());
    // Save is enabled after any busy period, also one that showed nothing.
    for (const char* name : {"mnuOpen", "mnuSave", "mnuPrefs"}) QVERIFY(action(*w, name)->isEnabled());
  }

  void clearvalsEmptiesTheDisplayAndTheRecord() {
    auto w = makeWindow();
    w->vitalsadd("Sample Rate: 44KHz");
    w->vitalsadd("Channels: 2");
    QCOMPARE(w->findChild<QPlainTextEdit*>("vitals")->toPlainText(), QString("Sample Rate: 44KHz\nChannels: 2"));
    w->setlabel(LabelId::Label16, "a & b.wav");
    w->setlabel(LabelId::Label8, "03:25");
    w->settiming("Execution Time: Load 1ms / Analysis 2ms / Total 3ms");
    w->setgraph({-90, -80, -70});
    w->setcutoffmarker({60, 61, "16.0KHz", true});
    w->picture().buffer().SetPixelV(3, 4, rgb(1, 2, 3));
    AppState& s = w->state();
    s.audio.samples = {0.5, 0.25, 0.0};
    s.audio.samplerate = 44100;
    s.audio.channels = 2;
    s.audio.bitspersample = 16;
    s.audio.filelength = 1234;
    s.info.compressor = "LAME3.99r";
    s.info.xingquality = 78;
    s.info.vendor = "libFLAC";
    s.info.tagbytes = 10;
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
    QCOMPARE(w->picture().buffer().GetPixel(3, 4), rgb(21, 21, 21));
    QCOMPARE(s.audio.samplerate, 0);
    QCOMPARE(s.audio.channels, std::int16_t{0});
    QCOMPARE(s.audio.filelength, std::int64_t{0});
    QCOMPARE(s.info.compressor, std::string(9, ' '));
    QCOMPARE(s.info.xingquality, 0);
    QCOMPARE(s.info.vendor, std::string());
    QCOMPARE(s.info.tagbytes, std::int64_t{0});
    QCOMPARE(s.audio.samples.size(), std::size_t{3});  // the samples stay until a loader replaces them
  }

  void commandLineStartOpensTheWholeArgumentTextOnce() {
    const auto wav = *dir_ / "my song.wav";
    QCOMPARE(test::run("sox -R -n -r 48000 -b 24 -c 1 " + test::quote(wav) + " synth 2 pinknoise vol 0.5 sinc -15k"), 0);
    test::RecordingHost host;
    modReg::savesettingnum(*registry_, host, "cutoffmarker", 1);
    // The shell split the quoted path in two; the program joins and unquotes it.
    const QString path = QString::fromStdString(wav.string());
    auto w = makeWindow({"\"" + path.section(' ', 0, 0), path.section(' ', 1) + "\""});
    auto* timer = w->findChild<QTimer*>("Timer1");
    QTRY_VERIFY(!timer->isActive());
    QTRY_VERIFY(w->findChild<QLabel*>("Label17")->text().startsWith("Execution Time: Load "));

    QCOMPARE(w->state().cmdfile, std::string());
    QCOMPARE(w->findChild<QLabel*>("Label16")->text(), QString("my song.wav"));
    QCOMPARE(w->findChild<QLabel*>("Label8")->text(), QString("00:02"));
    QCOMPARE(w->findChild<QLabel*>("Label6(0)")->text(), QString("24KHz"));
    QCOMPARE(w->findChild<QLabel*>("Label5")->text(), QString("12KHz"));
    const QStringList vitals = w->findChild<QPlainTextEdit*>("vitals")->toPlainText().split('\n');
    QCOMPARE(vitals.mid(0, 3), QStringList({"Sample Rate: 48KHz", "Channels: 1", "Bits Per Sample: 24"}));
    QVERIFY(vitals.value(3).startsWith("Size: "));
    QVERIFY(vitals.value(4).startsWith("Average Bitrate: 1,15"));
    QVERIFY(w->graphSeries().isVisible());
    QCOMPARE(w->graphSeries().count(), 64);
    QVERIFY(w->picture().buffer().GetPixel(400, 127) != rgb(21, 21, 21));
    // The lowpass at 15 kHz is marked, and the marker shows because the setting says so.
    auto* line = w->findChild<QWidget*>("Line13");
    auto* caption = w->findChild<QLabel*>("Label6(1)");
    QVERIFY(line->isVisible());
    QVERIFY(caption->text().endsWith("KHz"));
    const int row = line->y();
    QVERIFY2(row > 30 && row < 60, qPrintable(QString::number(row)));
    QCOMPARE(caption->y(), row >= 49 ? row - 13 : row + 1);
    QVERIFY(action(*w, "mnuCutoff")->isEnabled());
    QVERIFY(action(*w, "mnuSave")->isEnabled());
    QVERIFY(!w->statusPanel().isVisible());
    QCOMPARE(modReg::getsettingstr(*registry_, "lastpath"), dir_->path().string() + "/");

    // Unticking the menu hides the marker and stores the choice; ticking brings it back.
    action(*w, "mnuCutoff")->trigger();
    QVERIFY(!line->isVisible());
    QCOMPARE(modReg::getsettingnum(*registry_, "cutoffmarker"), std::int16_t{0});
    action(*w, "mnuCutoff")->trigger();
    QVERIFY(line->isVisible() && caption->isVisible());
    QCOMPARE(modReg::getsettingnum(*registry_, "cutoffmarker"), std::int16_t{1});

    auto idle = makeWindow();
    QTRY_VERIFY(!idle->findChild<QTimer*>("Timer1")->isActive());
    QCOMPARE(idle->findChild<QPlainTextEdit*>("vitals")->toPlainText(), QString());
  }

  void aFlacFileOpensThroughThePlugins() {
    const auto wav = *dir_ / "tone.wav";
    const auto flac = *dir_ / "tone.flac";
    QCOMPARE(test::run("sox -R -n -r 44100 -b 16 -c 2 " + test::quote(wav) + " synth 3 pinknoise vol 0.5 sinc -16k"), 0);
    QCOMPARE(test::run("flac -s -f -o " + test::quote(flac) + " " + test::quote(wav)), 0);
    auto w = makeWindow({QString::fromStdString(flac.string())});
    QTRY_VERIFY(w->findChild<QLabel*>("Label17")->text().startsWith("Execution Time: Load "));
    const QStringList vitals = w->findChild<QPlainTextEdit*>("vitals")->toPlainText().split('\n');
    QVERIFY(vitals.value(3).startsWith("Size: "));
    QVERIFY(vitals.value(3).endsWith("% of original)"));
    QVERIFY(vitals.value(4).startsWith("Original Size: "));
    QVERIFY(vitals.last().startsWith("Compressor: libFLAC "));
    QCOMPARE(w->state().audio.samplecount, std::int64_t{3 * 44100 + 1});
  }

  void closingTheWindowStopsADecode() {
    const auto wav = *dir_ / "long.wav";
    const auto flac = *dir_ / "long.flac";
    QCOMPARE(test::run("sox -R -n -r 44100 -b 16 -c 2 " + test::quote(wav) + " synth 300 sine 1000"), 0);
    QCOMPARE(test::run("flac -s -f --fast -o " + test::quote(flac) + " " + test::quote(wav)), 0);
    auto w = makeWindow({QString::fromStdString(flac.string())});
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (w->statusPanel().lblStatus()->text() == "Decoding to WAV..." && w->statusPanel().ProgressBar1()->value() > 0) {
        closer.stop();
        w->close();
      }
    });
    closer.start(1);
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible() && !closer.isActive(), 20000);
    QVERIFY(w->state().cancelflag);
    // The decode stopped at its next chunk and nothing was analysed.
    QTRY_COMPARE(w->findChild<QLabel*>("Label17")->text(), QString());
    QVERIFY(w->state().audio.samplecount < 300 * 44100);
  }

  void aFailedOpenReportsAndReturnsToIdle() {
    auto w = makeWindow();
    QTRY_VERIFY(!w->findChild<QTimer*>("Timer1")->isActive());
    w->state().cmdfile = "/nowhere/track.ogg";
    QString message;
    onNextModal([&](QWidget& dialog) { message = dialog.findChild<QPlainTextEdit*>("e_desc")->toPlainText(); });
    w->mnuOpen_Click();
    QCOMPARE(message, QString("Unsupported file type (ogg)"));
    QVERIFY(!w->statusPanel().isVisible());
    QVERIFY(action(*w, "mnuOpen")->isEnabled());
  }

  void openDialogFiltersReadAsTheToolkitWantsThem() {
    QCOMPARE(qtNameFilters("Supported Types|*.mp3;*.ape;*.flac;*.wav|All Files|*.*"),
             QStringList({"Supported Types (*.mp3 *.ape *.flac *.wav)", "All Files (*.*)"}));
  }

  void errorDialogShowsTitleIconAndLineBrokenMessage() {
    auto w = makeWindow();
    bool checked = false;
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
    w->showerror("Failed to load file", "Sonavue only supports up to 2 channels#The file selected reports 6 channels",
                 kIconExclamation);
    QVERIFY(checked);  // showerror returned only after the dialog was closed
  }

  void closingSetsTheCancelFlag() {
    auto w = makeWindow();
    QVERIFY(!w->state().cancelflag);
    action(*w, "mnuExit")->trigger();
    QVERIFY(w->state().cancelflag);
    QVERIFY(!w->isVisible());
  }
};

}  // namespace sonavue

QTEST_MAIN(sonavue::frmMainTest)
#include "frmMainTest.moc"
