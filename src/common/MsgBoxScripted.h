#pragma once

#include "common/MsgBox.h"

#include <QStringList>
#include <deque>
#include <functional>

namespace lumo {

// For tests: answers from a prepared queue and records every request. With the queue
// empty, a question takes its default answer (and is still recorded).
class TMsgBoxScripted : public TMsgBox {
public:
    void QueueAnswer(int result) { FAnswers.push_back(result); }
    // Answers computed from the request; used when the queue is empty.
    void SetResponder(std::function<int(const TMsgRequest&)> responder) { FResponder = std::move(responder); }

    int Show(const TMsgRequest& request) override;

    const std::vector<TMsgRequest>& Requests() const { return FRequests; }
    QStringList Texts() const;
    void Clear() { FRequests.clear(); }
    size_t PendingAnswers() const { return FAnswers.size(); }

private:
    std::deque<int> FAnswers;
    std::function<int(const TMsgRequest&)> FResponder;
    std::vector<TMsgRequest> FRequests;
};

// Installs a scripted message box for the lifetime of the guard.
class TScopedScriptedMsgBox {
public:
    TScopedScriptedMsgBox();
    ~TScopedScriptedMsgBox();
    TScopedScriptedMsgBox(const TScopedScriptedMsgBox&) = delete;
    TScopedScriptedMsgBox& operator=(const TScopedScriptedMsgBox&) = delete;

    TMsgBoxScripted& box() { return *FBox; }
    TMsgBoxScripted* operator->() { return FBox; }

private:
    TMsgBoxScripted* FBox;
    std::unique_ptr<TMsgBox> FPrevious;
};

} // namespace lumo
