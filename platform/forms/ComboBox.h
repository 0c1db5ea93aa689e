#pragma once
// Drop-down list with the classic list semantics: the list index stays -1 until code or the user
// selects an entry (adding the first item does not select it); assigning ListIndex an entry, also
// the current one, and every choice of the user emit Click; clearing and adding items do not.
// Each item can carry a 32-bit ItemData.
#include <QComboBox>
#include <cstdint>

namespace forms {

class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);

    void AddItem(const QString& text);
    void Clear();
    int ListCount() const { return count(); }
    // The text of item index; empty for an index outside the list.
    QString List(int index) const;
    // The text of the selected item; empty when nothing is selected.
    QString Text() const;

    int ListIndex() const { return currentIndex(); }
    // -1 clears the selection (no Click); any other index outside the list raises 380.
    void setListIndex(int index);

    // An index outside the list raises 381.
    int32_t ItemData(int index) const;
    void setItemData(int index, int32_t data);

signals:
    void Click();

private:
    void checkItemIndex(int index) const;
};

} // namespace forms
