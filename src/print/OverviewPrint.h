#pragma once

#include "print/OverviewSheet.h"

#include <QStringList>
#include <functional>

class QPrinter;

namespace lumo {

inline const QString kOverviewJobTitle = QStringLiteral("LumoNameAndVersion");

// A picture file decoded for a cell of `cell` device pixels: JPEGs at the smallest DCT
// scale that still fills the cell, other types as the display decodes them. Throws
// ELumoError naming the file when it cannot be decoded.
QImage LoadPictureForCell(const QString& path, QSize cell);

// The caption under a picture: the date and time in its file name ("Bild'20170523_14-30.jpg"
// gives "23.05.2017 14-30"), the name itself when it holds none.
QString OverviewCaption(const QString& file);

// The sheet's content for a list of picture files: pictures decoded for their cells,
// captions from the dates in the file names.
TOverviewContent OverviewContentOf(const QStringList& files, const TOverviewSettings& settings,
                                   const QString& folder);

// Prints the overview sheets on `printer`, which the caller has set up (the job title is
// set here). `between` runs before each picture and may stop the print by returning false
// (the pages so far are kept). A picture that cannot be decoded ends the print with its
// error (ELumoError) after the pages so far on paper; a PDF file is written only whole (see
// TPdfOutput), so then nothing is written under its name. Returns the number of pages printed.
int PrintOverview(QPrinter& printer, const TOverviewContent& content,
                  const std::function<bool()>& between = {});

} // namespace lumo
