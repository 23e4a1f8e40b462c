#include "RadioGroup.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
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
    connect(group_, &QButtonGroup::idToggled, this, [this](int, bool) { tabStops(); });
}

void RadioGroup::tabStops() {
    // One stop for the whole group, on the checked item (the first when none is), as a radio group has:
    // Tab enters on the choice made, the arrows change it.
    const int checked = itemIndex();
    const QList<QAbstractButton*> buttons = group_->buttons();
    for (QAbstractButton* b : buttons) {
        const bool stop = checked >= 0 ? group_->id(b) == checked : b == buttons.value(0);
        b->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

bool RadioGroup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QGroupBox::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    int step = 0;
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        step = -1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        step = 1;
        break;
    default:
        return QGroupBox::eventFilter(watched, event);
    }
    if (key->modifiers() & ~Qt::KeypadModifier) return QGroupBox::eventFilter(watched, event);
    auto* from = qobject_cast<QAbstractButton*>(watched);
    const int n = int(items_.size());
    if (!from || n == 0) return QGroupBox::eventFilter(watched, event);
    const int to = (group_->id(from) + step + n) % n;
    QAbstractButton* b = group_->button(to);
    b->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    // Choosing with the keyboard is a choice by the user, as a click is.
    if (!b->isChecked()) b->click();
    return true;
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
    const int rows = (int(items_.size()) + columns_ - 1) / columns_;
    for (int i = 0; i < items_.size(); ++i) {
        auto* b = new QRadioButton(items_.at(i), this);
        b->installEventFilter(this);
        group_->addButton(b, i);
        // Filled column by column, as the items are read top to bottom.
        grid_->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
    }
    tabStops();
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
    tabStops();
}

QRadioButton* RadioGroup::button(int index) const {
    return qobject_cast<QRadioButton*>(group_->button(index));
}

} // namespace ui
