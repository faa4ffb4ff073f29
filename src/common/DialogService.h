#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace lumo {

// OpenOrNewFile: an open dialog that also accepts the name of a file that does not exist yet.
// ChooseEntry: a list of entries to pick one from (OK, Cancel, double click picks).
enum class TFileDialogKind { OpenFile, OpenFiles, SaveFile, PickFolder, OpenOrNewFile, ChooseEntry };

// One file or folder dialog as the program asks for it.
struct TFileDialogRequest {
    TFileDialogKind kind = TFileDialogKind::OpenFile;
    QString title;
    QString startFolder;
    QString fileName;    // proposed name (save) or preselected file
    QString filters;     // "Bilder (*.jpg *.jpeg);;Alle Dateien (*)"
    QStringList entries; // ChooseEntry: what to choose from
    // PickFolder: whether the dialog offers a button for making a new folder.
    bool createFolders = true;
    // PickFolder: called with each folder the user highlights while moving through the
    // folders; the dialog shows the text it returns.
    std::function<QString(const QString& folder)> folderInfo;
};

// Every file-open, file-save and folder dialog goes through this service, beside the
// message box service, so tests can prepare the answers.
class TDialogService {
public:
    virtual ~TDialogService();

    std::optional<QString> OpenFile(const QString& title, const QString& startFolder, const QString& filters,
                                    const QString& fileName = {});
    std::optional<QStringList> OpenFiles(const QString& title, const QString& startFolder,
                                         const QString& filters);
    std::optional<QString> SaveFile(const QString& title, const QString& startFolder, const QString& fileName,
                                    const QString& filters);
    std::optional<QString> PickFolder(const QString& title, const QString& startFolder);
    // A folder dialog as the request describes it (kind PickFolder).
    std::optional<QString> PickFolder(const TFileDialogRequest& request);
    std::optional<QString> OpenOrNewFile(const QString& title, const QString& startFolder,
                                         const QString& filters);
    std::optional<QString> ChooseEntry(const QString& title, const QStringList& entries);

    // The chosen paths, or nothing when the dialog was cancelled.
    virtual std::optional<QStringList> Run(const TFileDialogRequest& request) = 0;
};

// Turns a filter written as description/pattern pairs ("*.alb|*.alb|*.*|*.*") into the
// dialog's form ("*.alb (*.alb);;Alle Dateien (*)"); "*.*" means every file.
QString FilterFromPairs(const QString& pairs);

TDialogService& Dialogs();
std::unique_ptr<TDialogService> SetDialogs(std::unique_ptr<TDialogService> service);

} // namespace lumo
