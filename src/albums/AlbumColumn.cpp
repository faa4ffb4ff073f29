#include "albums/AlbumColumn.h"

#include "albums/AlbumTreeView.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumo {

TAlbumColumn::TAlbumColumn(TAlbumTreeView* tree, QWidget* parent)
    : QWidget(parent), FTree(tree), FToKeywords(new QToolButton(this)) {
    setObjectName(QStringLiteral("PanelAlbums"));
    FToKeywords->setObjectName(QStringLiteral("SpeedButtonAlbumToExifKeyword"));
    FToKeywords->setText(QStringLiteral("A→E"));
    FToKeywords->setToolTip(
        QStringLiteral("Albumzugehörigkeit für die aktuelle Bilderliste als Exif-Keywords in "
                       "den Bildern speichern (mit _ beginnende ignorieren)"));
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(2, 0, 2, 0);
    buttons->addWidget(FToKeywords);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(buttons);
    layout->addWidget(tree, 1);
    connect(FToKeywords, &QToolButton::clicked, this, &TAlbumColumn::AlbumToKeywordsClicked);
}

} // namespace lumo
