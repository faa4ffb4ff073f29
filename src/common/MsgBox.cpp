#include "common/MsgBox.h"

#include "common/MsgBoxConsole.h"

#include <algorithm>

namespace lumo {

namespace {

std::unique_ptr<TMsgBox>& GlobalBox() {
    static std::unique_ptr<TMsgBox> box = std::make_unique<TMsgBoxConsole>();
    return box;
}

TMsgRequest Make(const char* op, TMsgKind kind, const QString& text, std::vector<int> buttons, int def,
                 bool withRetry) {
    if (withRetry)
        buttons.push_back(mr_Retry);
    return TMsgRequest{kind, text, std::move(buttons), def, QString::fromLatin1(op)};
}

} // namespace

TMsgBox::~TMsgBox() = default;

int TMsgBox::Info(const QString& text) {
    return Show(Make("Info", TMsgKind::Information, text, {mr_OK}, mr_OK, false));
}

int TMsgBox::ErrInfo(const QString& text) {
    return Show(Make("ErrInfo", TMsgKind::Error, text, {mr_OK}, mr_OK, false));
}

int TMsgBox::YesNo(const QString& text) {
    return Show(Make("YesNo", TMsgKind::Question, text, {mr_Yes, mr_No}, mr_Yes, false));
}

int TMsgBox::NoYes(const QString& text) {
    return Show(Make("NoYes", TMsgKind::Question, text, {mr_Yes, mr_No}, mr_No, false));
}

int TMsgBox::YesNoCancel(const QString& text, bool withRetry) {
    return Show(Make("YesNoCancel", TMsgKind::Question, text, {mr_Yes, mr_No, mr_Cancel}, mr_Yes, withRetry));
}

int TMsgBox::NoYesCancel(const QString& text, bool withRetry) {
    return Show(Make("NoYesCancel", TMsgKind::Question, text, {mr_Yes, mr_No, mr_Cancel}, mr_No, withRetry));
}

int TMsgBox::YesNoAllCancel(const QString& text, bool withRetry) {
    return Show(
        Make("YesNoAllCancel", TMsgKind::Question, text, {mr_Yes, mr_No, mr_Cancel, mr_All}, mr_No, withRetry));
}

int TMsgBox::YesToAllNoCancel(const QString& text, int defaultButton, bool withRetry) {
    return Show(Make("YesToAllNoCancel", TMsgKind::Question, text, {mr_Yes, mr_No, mr_Cancel, mr_YesToAll},
                     defaultButton, withRetry));
}

int TMsgBox::IgnoreCancel(const QString& text) {
    return Show(Make("IgnoreCancel", TMsgKind::Question, text, {mr_Cancel, mr_Ignore}, mr_Ignore, false));
}

void TMsgBox::Notice(const QString& text) {
    Show(Make("Notice", TMsgKind::Plain, text, {mr_OK}, mr_OK, false));
}

int TMsgBox::EscapeResult(const TMsgRequest& request) {
    for (int r : {int(mr_Cancel), int(mr_No), int(mr_OK)})
        if (std::find(request.buttons.begin(), request.buttons.end(), r) != request.buttons.end())
            return r;
    return request.defaultButton;
}

TMsgBox& MsgBox() {
    return *GlobalBox();
}

std::unique_ptr<TMsgBox> SetMsgBox(std::unique_ptr<TMsgBox> box) {
    std::swap(GlobalBox(), box);
    return box;
}

} // namespace lumo
