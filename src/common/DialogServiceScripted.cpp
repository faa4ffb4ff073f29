#include "common/DialogServiceScripted.h"

namespace lumo {

std::optional<QStringList> TDialogServiceScripted::Run(const TFileDialogRequest& request) {
    FRequests.push_back(request);
    if (!FBrowsing.empty()) {
        const QStringList folders = FBrowsing.front();
        FBrowsing.pop_front();
        if (request.folderInfo)
            for (const QString& folder : folders)
                FBrowseTexts << request.folderInfo(folder);
    }
    if (FAnswers.empty())
        return std::nullopt;
    const std::optional<QStringList> answer = FAnswers.front();
    FAnswers.pop_front();
    if (!answer)
        return std::nullopt;
    return *answer;
}

TScopedScriptedDialogs::TScopedScriptedDialogs() {
    auto service = std::make_unique<TDialogServiceScripted>();
    FService = service.get();
    FPrevious = SetDialogs(std::move(service));
}

TScopedScriptedDialogs::~TScopedScriptedDialogs() {
    SetDialogs(std::move(FPrevious));
}

} // namespace lumo
