/*
 * Builds a fixed-size preferences dialog over a copy of the settings and a reference to the verb.
 * The constructor places each control at its designed position, widens the layout where a caption
 * needs room, loads the control states and then centres the dialog. OK registers or removes the
 * verb according to the context-menu box and then accepts, while Cancel rejects and leaves the
 * verb alone. Afterwards the caller reads chosen(), which writes the radio buttons and the
 * threading box back into a copy of the settings.
 */
#include "ui/frmPrefs.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

#include "core/ProgramLayout.h"
#include "settings/AnalyzeVerb.h"
#include "ui/TextFit.h"
#include "ui/WindowPlacement.h"

namespace sonavue {
namespace {

// Names and positions a widget and returns the same typed pointer, so one expression can create,
// place and store a control.
template <typename Widget>
Widget* place(Widget* w, const char* name, QRect geometry) {
  w->setObjectName(name);
  w->setGeometry(geometry);
  return w;
}

}  // namespace

frmPrefs::frmPrefs(const Settings& settings, const AnalyzeVerb& verb, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      settings_(settings),
      verb_(verb) {
  setObjectName("frmPrefs");
  setWindowTitle("Preferences");
  QFont font = this->font();
  font.setPointSize(8);  // the design's size
  setFont(font);

  place(new QLabel("Context menu items:", this), "Label3", QRect(16, 16, 177, 17));
  contextMenuCheck_ = place(new QCheckBox("Add to context menu for supported filetypes", this), "Check1(0)", QRect(16, 32, 241, 17));
  sendToCheck_ = place(new QCheckBox("Add to Send To menu", this), "Check1(1)", QRect(16, 48, 241, 17));
  sendToCheck_->setEnabled(false);
  place(new QLabel("Magnitude Graph Range:", this), "Label2", QRect(16, 88, 209, 17));
  // The two radio buttons share this plain container as parent, which makes them one exclusive
  // group; their geometry is relative to it.
  auto* picture1 = place(new QWidget(this), "Picture1", QRect(24, 104, 169, 33));
  graphHalf_ = place(new QRadioButton("Half ", picture1), "Option1(0)", QRect(0, 0, 73, 17));
  graphFull_ = place(new QRadioButton("Full ", picture1), "Option1(1)", QRect(0, 16, 73, 17));
  graphHalf_->setChecked(true);
  place(new QLabel("Spectrograph save resolution:", this), "Label1", QRect(16, 144, 153, 17));
  saveResolution_ = place(new QComboBox(this), "Combo1", QRect(16, 160, 153, 21));
  saveResolution_->addItem("800 x 128");
  saveResolution_->setEnabled(false);
  threadingCheck_ = place(new QCheckBox("Use multithreading", this), "Check2", QRect(16, 208, 217, 17));
  cancel_ = place(new QPushButton("Cancel", this), "Command2", QRect(88, 240, 89, 25));
  ok_ = place(new QPushButton("OK", this), "Command1", QRect(184, 240, 89, 25));
  ok_->setDefault(true);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);  // Esc does the same
  connect(ok_, &QPushButton::clicked, this, &frmPrefs::Command1_Click);

  // Centring comes last so that it works on the size fitCaptions fixes.
  fitCaptions();
  Form_Load();
  centreOnScreen(*this);
}

// Captions wider than their designed controls widen them, and the dialog with them.
void frmPrefs::fitCaptions() {
  constexpr int kDesignedWidth = 280;
  constexpr int kMargin = 7;  // right of the buttons, as designed
  int right = 0;
  // findChildren searches recursively, so the radio buttons inside the container count too; mapTo
  // gives each right edge in dialog coordinates.
  for (QWidget* w : findChildren<QWidget*>()) {
    if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w)) continue;
    growToHint(*w);
    right = std::max(right, w->mapTo(this, QPoint(w->width(), 0)).x());
  }
  // A caption reaching x 300 gives a width of 307, and both buttons then move 27 pixels right; the
  // dialog is never narrower than 280.
  const int width = std::max(kDesignedWidth, right + kMargin);
  // The buttons keep their place at the bottom right.
  for (QPushButton* button : {cancel_, ok_}) button->move(button->x() + width - kDesignedWidth, button->y());
  setFixedSize(width, 275);
}

// Any nonzero magdepth shows Full, and only a threading value of exactly 1 ticks the box.
void frmPrefs::Form_Load() {
  (settings_.magdepth != 0 ? graphFull_ : graphHalf_)->setChecked(true);
  contextMenuCheck_->setChecked(verb_.registered());
  sendToCheck_->setChecked(false);
  threadingCheck_->setChecked(settings_.threading == 1);
}

// Fields the dialog does not show pass through unchanged, and magdepth and threading come back as
// 0 or 1.
Settings frmPrefs::chosen() const {
  Settings chosen = settings_;
  chosen.magdepth = graphHalf_->isChecked() ? 0 : 1;
  chosen.threading = threadingCheck_->isChecked() ? 1 : 0;
  return chosen;
}

// The verb changes only here, before accept, so Cancel leaves it as it was.
void frmPrefs::Command1_Click() {
  if (contextMenuCheck_->isChecked()) {
    verb_.add(AnalyzeVerb::commandIn(programLayout().programFolder.string()));
  } else {
    verb_.remove();
  }
  accept();
}

}  // namespace sonavue
