#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The names imported photos get in their target folder.
namespace lumo {

// What to do with a photo whose date name is already taken in the target folder (or by an
// earlier photo of the same import).
enum TTakenChoice {
    tk_Addition = 0,  // "mit Namenszusatz versehen": the preferred addition, else a counter
    tk_Skip = 1,      // "nicht übernehmen": the photo is left out
    tk_Overwrite = 2, // "im Zielordner überschreiben": the name is kept
};

struct TImportNaming {
    bool rename = true; // "Bilder entsprechend Datum umbenennen"
    TTakenChoice taken = tk_Addition;
    QString addition; // the preferred addition; empty or beginning with "#": a counter at once
};

// One photo to copy: its name in the source folder and in the target folder.
struct TImportItem {
    QString sourceName;
    QString targetName;
    bool operator==(const TImportItem&) const = default;
};

// The date name of a photo: its capture date (DateTimeOriginal, else DateTimeDigitized,
// else DateTime) as "yyyymmdd_hhmmss", or "yyyymmdd" at exactly midnight; without one its
// modification time as "yymmdd_hhnnss"; without that too its own name. The extension stays
// as it is written.
QString ImportDateName(const QString& path);

// The target name of each photo, in the order given (the import's descending name order).
// With renaming on, a date name that equals, ignoring case, a name in `taken` (the files
// already in the target folder) follows `naming.taken`: the addition gives
// base + "_" + addition + extension, and when that is taken too, or the addition is empty or
// begins with "#", base + "_001" + extension with the smallest free number of at least three
// digits; "skip" leaves the photo out; "overwrite" keeps the name, so the file that was there
// is replaced. A date name given to an earlier photo of the same import always gets the
// addition rule, whatever the choice, so no photo of an import replaces another; with
// "overwrite" the names found may still be ones the target held before (importing a card
// again gives every photo its name of the first time). With renaming off every photo keeps
// its name and nothing is checked. When `stopped` answers true between photos, the result so
// far is returned.
std::vector<TImportItem> PlanImportNames(const QString& sourceFolder, const QStringList& picts,
                                         const QStringList& taken, const TImportNaming& naming,
                                         const std::function<bool()>& stopped = {});

} // namespace lumo
