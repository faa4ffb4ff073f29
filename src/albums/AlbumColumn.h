#pragma once

#include <QWidget>

class QToolButton;

namespace lumo {

class TAlbumTreeView;

// The album column of the navigation panel: the button "A→E" above the album tree.
class TAlbumColumn : public QWidget {
    Q_OBJECT
public:
    explicit TAlbumColumn(TAlbumTreeView* tree, QWidget* parent = nullptr);

    TAlbumTreeView* Tree() const { return FTree; }
    QToolButton* AlbumToKeywordsButton() const { return FToKeywords; }

signals:
    // "A→E": the album names into the keywords of the pictures of the list.
    void AlbumToKeywordsClicked();

private:
    TAlbumTreeView* FTree;
    QToolButton* FToKeywords;
};

} // namespace lumo
