#include "settings/panel/ItemHeight.h"

#include <QComboBox>
#include <QSize>
#include <QStyledItemDelegate>

void SetComboItemHeight(QComboBox *combo, int height) {
    // The plain delegate honours the size hint each item carries; a style's menu delegate
    // would not.
    combo->setItemDelegate(new QStyledItemDelegate(combo));
    for (int item = 0; item < combo->count(); ++item)
        combo->setItemData(item, QSize(0, height), Qt::SizeHintRole);
}
