#include "app/KeywordListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace lumo {

TKeywordListBox::TKeywordListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setUniformItemSizes(true);
}

QStringList TKeywordListBox::Entries() const {
    QStringList entries;
    for (int i = 0; i < count(); ++i)
        entries << item(i)->text();
    return entries;
}

void TKeywordListBox::SetEntries(const QStringList& entries) {
    const int row = currentRow();
    clear();
    addItems(entries);
    if (row >= 0 && row < count())
        setCurrentRow(row);
}

void TKeywordListBox::ShowAsSecondRow(int index) {
    if (index < 0 || index >= count())
        return;
    setCurrentRow(index);
    verticalScrollBar()->setValue(std::max(0, index - 1));
}

void TKeywordListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit PickRequested(false);
        event->accept();
        return;
    }
    const QString text = event->text();
    if (text.size() == 1 && text[0].isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        emit CharacterTyped(text[0]);
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void TKeywordListBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        if (QListWidgetItem* under = itemAt(event->position().toPoint()))
            setCurrentItem(under);
        emit MenuRequested(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QListWidget::mousePressEvent(event);
}

void TKeywordListBox::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()))
        emit PickRequested(true);
}

void TKeywordListBox::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    if (currentRow() < 0 && count() > 0)
        setCurrentRow(0);
}

} // namespace lumo
