#include "platform/forms/ComboBox.h"

#include "platform/runtime/RuntimeError.h"

#include <QSignalBlocker>

namespace forms {

namespace {
constexpr int32_t InvalidPropertyArrayIndex = 381;
constexpr int ItemDataRole = Qt::UserRole + 1;
} // namespace

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    // A choice of the user, also of the entry already shown, is a click.
    connect(this, &QComboBox::activated, this, [this](int) { emit Click(); });
}

void ComboBox::AddItem(const QString& text) {
    const int before = currentIndex();
    QSignalBlocker block(this);
    addItem(text);
    // Qt selects the first item of an empty list by itself; the classic list does not.
    if (before == -1 && currentIndex() != -1)
        setCurrentIndex(-1);
}

void ComboBox::Clear() {
    QSignalBlocker block(this);
    clear();
}

QString ComboBox::List(int index) const {
    if (index < 0 || index >= count())
        return {};
    return itemText(index);
}

QString ComboBox::Text() const {
    return List(currentIndex());
}

void ComboBox::setListIndex(int index) {
    if (index < -1 || index >= count())
        rt::raiseError(rt::err::InvalidPropertyValue);
    {
        QSignalBlocker block(this);
        setCurrentIndex(index);
    }
    if (index >= 0)
        emit Click();
}

int32_t ComboBox::ItemData(int index) const {
    checkItemIndex(index);
    return itemData(index, ItemDataRole).toInt();
}

void ComboBox::setItemData(int index, int32_t data) {
    checkItemIndex(index);
    QComboBox::setItemData(index, QVariant(static_cast<int>(data)), ItemDataRole);
}

void ComboBox::checkItemIndex(int index) const {
    if (index < 0 || index >= count())
        rt::raiseError(InvalidPropertyArrayIndex, QStringLiteral("Invalid property array index"));
}

} // namespace forms
