#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace lumo {

// Results of a question, also used to name its buttons.
enum TMsgResult : int {
    mr_None = 0,
    mr_OK = 1,
    mr_Cancel = 2,
    mr_Retry = 4,
    mr_Ignore = 5,
    mr_Yes = 6,
    mr_No = 7,
    mr_All = 12,
    mr_YesToAll = 14,
};

enum class TMsgKind { Information, Error, Question, Plain };

// One question or notice as the service is asked to show it.
struct TMsgRequest {
    TMsgKind kind = TMsgKind::Information;
    QString text; // "\r" marks a line break
    std::vector<int> buttons; // results in display order
    int defaultButton = mr_OK;
    QString operation; // "YesNo", "Info", ...: which service operation asked
};

// Every question and notice of the program goes through this service, so tests can
// script the answers and check the exact texts.
class TMsgBox {
public:
    virtual ~TMsgBox();

    int Info(const QString& text);
    int ErrInfo(const QString& text);
    int YesNo(const QString& text);
    int NoYes(const QString& text);
    int YesNoCancel(const QString& text, bool withRetry = false);
    int NoYesCancel(const QString& text, bool withRetry = false);
    int YesNoAllCancel(const QString& text, bool withRetry = false);
    int YesToAllNoCancel(const QString& text, int defaultButton, bool withRetry = false);
    int IgnoreCancel(const QString& text);
    // The plain notice: no icon, one OK button, captioned with the application title.
    void Notice(const QString& text);

    // Shows the request and returns the result of the button pressed. Closing the
    // dialog without a button gives the request's escape result.
    virtual int Show(const TMsgRequest& request) = 0;

    // The result a dialog closed without choosing gives: Cancel, else No, else OK.
    static int EscapeResult(const TMsgRequest& request);
};

// The global service. Until a window implementation is installed, messages go to stderr
// and questions take their default answer.
TMsgBox& MsgBox();
// Installs a service and returns the one it replaces.
std::unique_ptr<TMsgBox> SetMsgBox(std::unique_ptr<TMsgBox> box);

} // namespace lumo
