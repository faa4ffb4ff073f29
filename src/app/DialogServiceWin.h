#pragma once

#include "common/DialogService.h"

#include <QPointer>
#include <QWidget>

namespace lumo {

// File and folder dialogs on the platform's own dialogs, owned by the main window.
class TDialogServiceWin : public TDialogService {
public:
    void SetMainWindow(QWidget* window) { FMainWindow = window; }
    std::optional<QStringList> Run(const TFileDialogRequest& request) override;

private:
    QPointer<QWidget> FMainWindow;
};

} // namespace lumo
