#pragma once

#include "common/DialogService.h"

#include <deque>
#include <vector>

namespace lumo {

// For tests: returns prepared answers in order and records every request. With no answer
// prepared, the dialog counts as cancelled.
class TDialogServiceScripted : public TDialogService {
public:
    void QueueAnswer(const QString& path) { FAnswers.push_back(QStringList{path}); }
    void QueueAnswers(const QStringList& paths) { FAnswers.push_back(paths); }
    void QueueCancel() { FAnswers.push_back(std::nullopt); }
    // The next dialog shows these folders as highlighted, one after the other, before its
    // answer (a folder dialog with `folderInfo` is told each one).
    void QueueBrowsing(const QStringList& folders) { FBrowsing.push_back(folders); }

    std::optional<QStringList> Run(const TFileDialogRequest& request) override;

    const std::vector<TFileDialogRequest>& Requests() const { return FRequests; }
    // The texts the folder dialogs showed for the folders highlighted, in order.
    const QStringList& BrowseTexts() const { return FBrowseTexts; }

private:
    std::deque<std::optional<QStringList>> FAnswers;
    std::deque<QStringList> FBrowsing;
    QStringList FBrowseTexts;
    std::vector<TFileDialogRequest> FRequests;
};

// Installs a scripted dialog service for the lifetime of the guard.
class TScopedScriptedDialogs {
public:
    TScopedScriptedDialogs();
    ~TScopedScriptedDialogs();
    TScopedScriptedDialogs(const TScopedScriptedDialogs&) = delete;
    TScopedScriptedDialogs& operator=(const TScopedScriptedDialogs&) = delete;

    TDialogServiceScripted* operator->() { return FService; }
    TDialogServiceScripted& service() { return *FService; }

private:
    TDialogServiceScripted* FService;
    std::unique_ptr<TDialogService> FPrevious;
};

} // namespace lumo
