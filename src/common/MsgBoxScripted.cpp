#include "common/MsgBoxScripted.h"

#include <QStringList>

namespace lumo {

int TMsgBoxScripted::Show(const TMsgRequest& request) {
    FRequests.push_back(request);
    if (!FAnswers.empty()) {
        const int answer = FAnswers.front();
        FAnswers.pop_front();
        return answer;
    }
    if (FResponder)
        return FResponder(request);
    return request.defaultButton;
}

QStringList TMsgBoxScripted::Texts() const {
    QStringList texts;
    for (const auto& r : FRequests)
        texts << r.text;
    return texts;
}

TScopedScriptedMsgBox::TScopedScriptedMsgBox() {
    auto box = std::make_unique<TMsgBoxScripted>();
    FBox = box.get();
    FPrevious = SetMsgBox(std::move(box));
}

TScopedScriptedMsgBox::~TScopedScriptedMsgBox() {
    SetMsgBox(std::move(FPrevious));
}

} // namespace lumo
