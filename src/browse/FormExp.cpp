#include "browse/FormExp.h"

#include "albums/AlbumNode.h"
#include "browse/HistoryComboBox.h"
#include "common/DialogService.h"
#include "common/FileNames.h"
#include "settings/Setting.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumo {

TFormExp::TFormExp(QWidget* parent)
    : QDialog(parent), FGroup(new QGroupBox(this)),
      FFlat(new QRadioButton(QStringLiteral("(a) alle Bilder in dasselbe Zielverzeichnis kopieren"), FGroup)),
      FStructure(new QRadioButton(QStringLiteral("(b) Ordnerstruktur der Bilder mit kopieren"), FGroup)),
      FSubAlbums(new QCheckBox(QStringLiteral("Bilder der Unteralben einbeziehen"), this)),
      FTarget(new THistoryComboBox(this)) {
    setObjectName(QStringLiteral("FormExp"));
    setWindowTitle(QStringLiteral("Album exportieren"));
    FGroup->setObjectName(QStringLiteral("RadioGroupFlatOrFolders"));
    FGroup->setToolTip(QStringLiteral("Wählen Sie nur dann (b), wenn Sie die exportierten Bilder\n"
                                      "des ausgewählten Albums in eine andere Bildersammlung\n"
                                      "unter Erhaltung der Ordnerstruktur einordnen wollen."));
    FSubAlbums->setObjectName(QStringLiteral("CheckBoxSubAlbums"));
    FTarget->setObjectName(QStringLiteral("HistoryComboBoxTargetFolder"));
    FTarget->SetHistName(QStringLiteral("FormExp\\HistoryComboBoxTargetFolder"));
    FTarget->LoadItems();
    FFlat->setChecked(true);
    auto* groupLayout = new QVBoxLayout(FGroup);
    groupLayout->addWidget(FFlat);
    groupLayout->addWidget(FStructure);

    auto* label = new QLabel(QStringLiteral("&Zielordner:"), this);
    label->setBuddy(FTarget);
    auto* browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(QStringLiteral("Zielordner auswählen"));
    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(FTarget, 1);
    targetRow->addWidget(browse);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    FOk = buttons->button(QDialogButtonBox::Ok);
    FOk->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FGroup);
    layout->addWidget(FSubAlbums);
    layout->addWidget(label);
    layout->addLayout(targetRow);
    layout->addWidget(buttons);

    FSubAlbums->setChecked(ReadSetting(keys::ExpSubIncl));
    connect(FSubAlbums, &QCheckBox::clicked, this, [](bool on) { WriteSetting(keys::ExpSubIncl, on); });
    connect(browse, &QToolButton::clicked, this, &TFormExp::ChooseTarget);
    connect(FTarget, &QComboBox::editTextChanged, this, &TFormExp::UpdateOk);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormExp::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFormExp::reject);
    UpdateOk();
}

void TFormExp::Prepare(const TAlbumNode& album) {
    FGroup->setTitle(QStringLiteral("Möchten Sie vom Album \"") + album.Text() + QStringLiteral("\" "));
    FSubAlbums->setEnabled(album.HasChildren());
    UpdateOk();
}

std::optional<TAlbumExportRequest> TFormExp::Ask(const TAlbumNode& album) {
    Prepare(album);
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return Request();
}

TAlbumExportRequest TFormExp::Request() const {
    TAlbumExportRequest request;
    request.target = FTarget->currentText();
    request.options.structured = FStructure->isChecked();
    request.options.withSubAlbums = FSubAlbums->isChecked();
    return request;
}

void TFormExp::UpdateOk() {
    FOk->setEnabled(!FTarget->currentText().isEmpty());
}

void TFormExp::ChooseTarget() {
    const auto folder =
        Dialogs().PickFolder(QStringLiteral("Zielordner auswählen ..."), FTarget->currentText());
    if (!folder)
        return;
    FTarget->setEditText(NativePath(IncludeTrailingSeparator(*folder)));
    FTarget->SaveItems();
}

void TFormExp::accept() {
    const QString target = FTarget->currentText();
    if (target.isEmpty() || !ConfirmExportTarget(target))
        return;
    FTarget->SaveItems();
    QDialog::accept();
}

} // namespace lumo
