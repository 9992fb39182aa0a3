#include "report/JsonReport.h"
#include "report/ReportFormatter.h"

namespace sonavue {

void JsonReportFormatter::write(std::ostream& out, const FileReport& r) {
  // Header texts are UTF-8; a file name that is not is shown with replacement characters.
  out << jsonLine(toJson(r)) << "\n";
}

}  // namespace sonavue
