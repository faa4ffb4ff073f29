#pragma once

#include "workflows/ImportNaming.h"
#include "workflows/ImportSurvey.h"
#include "workflows/PhotoImportRun.h"

#include <QDate>
#include <QString>
#include <optional>

namespace lumo {

// The state of the dialog "Fotos übernehmen" without its window: the source folder and its
// survey, the dated target below the album folder or a folder chosen by hand, the choice of
// the day from which photos are taken, and the naming. The window shows the texts given
// here and forwards what the user changes.
class TPhotoImport {
public:
    // When the dialog is activated: the album folder and the source stored last (a source
    // that no longer exists counts as none); then the survey.
    void Activate(const QString& albumRootDir, const QString& storedSource);

    // A new source (empty: none); the survey runs and the target becomes the dated folder.
    void SetSource(const QString& folder);
    // "nur ab Datum:": photos modified before this day are not copied (none: all are).
    void SetSince(const std::optional<QDate>& day);
    // A target chosen by hand; it stays until the next survey.
    void SetTargetDir(const QString& folder);
    void SetNaming(const TImportNaming& naming) { FNaming = naming; }
    // Runs the source survey again (also done before copying).
    void Survey();

    const QString& SrcDir() const { return FSrcDir; }
    const QString& AlbumRootDir() const { return FAlbumRootDir; }
    const QString& AutoDir() const { return FAutoDir; }
    const QString& TargetDir() const { return FTargetDir; }
    const QStringList& PictsToCopy() const { return FSurvey.picts; }
    const std::optional<QDate>& Since() const { return FSince; }
    const TImportNaming& Naming() const { return FNaming; }
    const TImportSurvey& LastSurvey() const { return FSurvey; }

    // "Der Ordner enthält 5 JPG-Bilder (…)" and "5 Bilder zu kopieren"; empty without source.
    QString CountText() const;
    QString CopyText() const;
    TImportTargetInfo TargetInfo() const { return ImportTargetInfo(FTargetDir); }
    // Where the target chooser starts: the deepest existing folder of the target, else the
    // album folder.
    QString TargetChooserStart() const { return DeepestExistingFolder(FTargetDir, FAlbumRootDir); }
    // "jetzt kopieren" is offered while there is something to copy.
    bool CanCopy() const { return !FSurvey.picts.isEmpty(); }

    // The copy job of the current state (after a fresh survey).
    TPhotoImportJob Job();

private:
    QString FSrcDir;
    QString FAlbumRootDir;
    QString FAutoDir;
    QString FTargetDir;
    std::optional<QDate> FSince;
    TImportNaming FNaming;
    TImportSurvey FSurvey;
};

} // namespace lumo
