// The height of a drop-down list's entries, as the panel's combo boxes and the colour pickers
// set it.
#pragma once

class QComboBox;

// Gives every item of `combo` the height; items added afterwards keep the style's height.
void SetComboItemHeight(QComboBox *combo, int height);
