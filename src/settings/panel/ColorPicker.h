// TColorPicker is the drop-down list of a colour band row: the 22 palette entries, each with a
// swatch and its name. It cannot be typed into; "nothing selected" is a state of its own.
#pragma once

#include <QComboBox>

#include <cstdint>
#include <optional>

class TColorPicker : public QComboBox {
    Q_OBJECT
public:
    static constexpr int ItemHeight = 21;
    static constexpr int PickerWidth = 234;

    explicit TColorPicker(QWidget *parent = nullptr);

    // Selects a palette entry; nothing (or an index outside the palette) clears the selection.
    void SelectEntry(std::optional<int> entry);
    // The selected entry's colour value, black when nothing is selected.
    std::uint32_t Selected() const;
};
