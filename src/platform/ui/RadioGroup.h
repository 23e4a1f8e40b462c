#pragma once

#include <QGroupBox>
#include <QStringList>
#include <functional>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace ui {

// A captioned box of radio buttons, one per item, laid out in columns. itemIndex is the checked item, -1 for
// none. onClick runs (and clicked is emitted) when the user picks an item, not when code sets itemIndex.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(QWidget* parent = nullptr);
    RadioGroup(const QString& caption, QWidget* parent = nullptr);

    QStringList items() const { return items_; }
    void setItems(const QStringList& items);
    int itemIndex() const;
    void setItemIndex(int index);
    int columns() const { return columns_; }
    void setColumns(int columns);
    // The button of an item, for tests and for forms that adjust one entry.
    QRadioButton* button(int index) const;

    std::function<void()> onClick;

signals:
    void clicked();

protected:
    // The arrows move the choice from item to item, as a radio group does.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void tabStops();

    QStringList items_;
    int columns_ = 1;
    QButtonGroup* group_;
    QGridLayout* grid_;
};

} // namespace ui
