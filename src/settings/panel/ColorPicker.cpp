/*
 * Fills a non-editable combo box with one swatch item per palette entry, in palette order, so an
 * item index and a palette index are the same: SelectEntry makes an entry the current item, and
 * Selected maps the current item back to its colour value.
 */
#include "settings/panel/ColorPicker.h"

#include "settings/ColorPalette.h"
#include "settings/panel/ItemHeight.h"
#include "settings/panel/WheelGuard.h"

#include <QPainter>
#include <QPixmap>

namespace {

QColor ToQColor(std::uint32_t value) {
    // The low byte is red, the next green and the third blue; any higher bits are dropped.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// "None" and "Default" are no colours: they get a white swatch crossed out, so that neither
// passes for black or white.
QIcon Swatch(std::uint32_t value) {
    constexpr int side = 14;
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    const bool special = value == clNone || value == clDefault;
    if (!special)
        painter.fillRect(pixmap.rect(), ToQColor(value));
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, side - 1, side - 1);
    if (special)
        painter.drawLine(0, side - 1, side - 1, 0);
    return QIcon(pixmap);
}

} // namespace

TColorPicker::TColorPicker(QWidget *parent) : QComboBox(parent) {
    setEditable(false);
    for (const TPaletteEntry &entry : ColorPalette)
        addItem(Swatch(entry.Value), QString::fromUtf8(entry.Name));
    SetComboItemHeight(this, ItemHeight);
    resize(PickerWidth, sizeHint().height());
    GuardAgainstWheel(this);
}

void TColorPicker::SelectEntry(std::optional<int> entry) {
    // An empty optional, a negative index or an index past the last item leaves no item current
    // (-1).
    setCurrentIndex(entry && *entry >= 0 && *entry < count() ? *entry : -1);
}

std::uint32_t TColorPicker::Selected() const {
    const int entry = currentIndex();
    if (entry < 0 || entry >= static_cast<int>(ColorPalette.size()))
        return clBlack;
    return ColorPalette[entry].Value;
}
