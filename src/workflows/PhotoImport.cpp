/*
 * Holds the import dialog's state and works it out again after each change. A new source or a new
 * day reruns the survey, which takes the dated folder from the earliest photo time and resets the
 * target to the album folder plus that dated folder. A target set by hand replaces only the
 * target, and Job keeps it across its own survey.
 */
#include "workflows/PhotoImport.h"

#include "common/FileNames.h"

#include <QDir>
#include <QFileInfo>

namespace lumo {

namespace {

// An empty path stays empty instead of being normalised, so an unset source keeps CountText and
// CopyText empty.
QString FolderOf(const QString& path) {
    return path.isEmpty() ? QString() : IncludeTrailingSeparator(QDir::fromNativeSeparators(path));
}

} // namespace

void TPhotoImport::Activate(const QString& albumRootDir, const QString& storedSource) {
    FAlbumRootDir = FolderOf(albumRootDir);
    const QString source = FolderOf(storedSource);
    // A stored source that is no longer a folder is dropped, so the survey runs with no source.
    FSrcDir = !source.isEmpty() && QFileInfo(source).isDir() ? source : QString();
    Survey();
}

void TPhotoImport::SetSource(const QString& folder) {
    FSrcDir = FolderOf(folder);
    Survey();
}

void TPhotoImport::SetSince(const std::optional<QDate>& day) {
    FSince = day;
    Survey();
}

void TPhotoImport::SetTargetDir(const QString& folder) {
    FTargetDir = FolderOf(folder);
}

void TPhotoImport::Survey() {
    FSurvey = SurveyImportSource(FSrcDir, FSince);
    FAutoDir = ImportAutoDir(FSurvey.earliest);
    FTargetDir = FAlbumRootDir + FAutoDir;
}

QString TPhotoImport::CountText() const {
    return FSrcDir.isEmpty() ? QString() : ImportCountText(FSurvey, true);
}

QString TPhotoImport::CopyText() const {
    return FSrcDir.isEmpty() ? QString() : ImportCopyCountText(FSurvey);
}

TPhotoImportJob TPhotoImport::Job() {
    // A target chosen by hand survives the survey that copying repeats.
    const QString target = FTargetDir;
    Survey();
    FTargetDir = target;
    TPhotoImportJob job;
    job.sourceFolder = FSrcDir;
    job.targetFolder = FTargetDir;
    job.picts = FSurvey.picts;
    job.naming = FNaming;
    return job;
}

} // namespace lumo
