#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace lumo {

class TExifDataEx;

// Detail levels of the metadata hint ("Opt"/"ShowExif"): 0 small selection, 1 selection,
// 2 everything. Other stored values count as 2.
int NormaliseReportLevel(int level);
QString ReportHeader(int level);

// The full report of a record: lines "label: value" in a fixed order.
QStringList MetadataReportLines(const TExifDataEx& record, bool withGps, bool withCopyright);

// Keeps or drops one report line at levels 0 and 1.
bool ExifSelectField(const QString& line, int level);
// The main window's line filter: at level 2 the text is only split and joined again; at
// levels 0 and 1 lines that ExifSelectField drops are removed. Every line ends with CR LF.
void ExifSelection(QString& text, int level);

using TReportFilter = std::function<void(QString& text, int level)>;
// The hint text of a file: report, filter, rating and header. Empty when nothing is left
// to show.
QString MetadataSummaryText(const QString& path, int level, const TReportFilter& filter = ExifSelection);
// The same from a record already loaded.
QString MetadataSummaryText(const TExifDataEx& record, int level, const TReportFilter& filter = ExifSelection);

// "%g": the shorter of fixed and scientific notation with at most `digits` significant
// digits and a decimal comma.
QString FormatGeneral(double value, int digits = 15);

} // namespace lumo
