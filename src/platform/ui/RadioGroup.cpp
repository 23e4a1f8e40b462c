/*
 * Shows a list of texts as radio buttons, with the button group holding the checked state and
 * using the item's index as button id. setItems and setColumns delete and recreate the buttons,
 * saving the index before and restoring it after, so a pointer from button() is valid only until
 * the next such call.
 */
#include "RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace ui {

RadioGroup::RadioGroup(QWidget* parent) : RadioGroup(QString(), parent) {}

RadioGroup::RadioGroup(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)), grid_(new QGridLayout(this)) {
    group_->setExclusive(true);
    connect(group_, &QButtonGroup::idClicked, this, [this](int) {
        if (onClick) onClick();
        emit clicked();
    });
}

void RadioGroup::setItems(const QStringList& items) {
    const int keep = itemIndex();
    items_ = items;
    rebuild();
    // The position is kept, not the text; if the new list is too short, nothing stays checked.
    if (keep < items_.size()) setItemIndex(keep);
}

void RadioGroup::setColumns(int columns) {
    const int keep = itemIndex();
    columns_ = std::max(1, columns);
    rebuild();
    setItemIndex(keep);
}

void RadioGroup::rebuild() {
    for (QAbstractButton* b : group_->buttons()) {
        group_->removeButton(b);
        delete b;
    }
    // Rounded up: 5 items in 2 columns need 3 rows, so item 3 goes to row 0, column 1.
    const int rows = (int(items_.size()) + columns_ - 1) / columns_;
    for (int i = 0; i < items_.size(); ++i) {
        auto* b = new QRadioButton(items_.at(i), this);
        group_->addButton(b, i);
        // Filled column by column, as the items are read top to bottom.
        grid_->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
    }
}

int RadioGroup::itemIndex() const {
    return group_->checkedId();
}

void RadioGroup::setItemIndex(int index) {
    if (QAbstractButton* b = group_->button(index)) {
        b->setChecked(true);
        return;
    }
    // No item: uncheck all, which an exclusive group does not allow directly.
    group_->setExclusive(false);
    for (QAbstractButton* b : group_->buttons())
        b->setChecked(false);
    group_->setExclusive(true);
}

QRadioButton* RadioGroup::button(int index) const {
    return qobject_cast<QRadioButton*>(group_->button(index));
}

} // namespace ui
