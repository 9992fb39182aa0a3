#pragma once
// The About box: logo, title, version, legal notice and, when the project has
// a web page, its address.
#include <QDialog>

#include "ui/Version.h"

namespace sonavue {

inline constexpr const char* kWebSite = SONAVUE_WEBSITE;
inline constexpr const char* kLegalNotice = "(C) 2026, GPL-3";

class frmAbout : public QDialog {
  Q_OBJECT
 public:
  explicit frmAbout(QWidget* parent);
};

// The program's logo, 152 x 82.
QPixmap sonavueLogo();
// "Version 1.2  Build 34"
QString versionText(int major, int minor, int revision);
// Opens the web site with the desktop's default handler.
void openWebSite(const QString& address);

}  // namespace sonavue
