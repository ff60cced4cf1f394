// Every setting of the options panel in one row: what the panel calls it, what alturo-batch
// calls it, its default and the rule it must keep. The settings model's defaults, the panel's
// captions, the messages of the settings check and alturo-batch's options and help are all taken
// from here, so that a setting is named and defaulted alike wherever a user meets it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

enum class TSettingId {
    AnnotationStyle,
    HorizontalScale,
    TextLayer, // the layer choice; in a problem, the one text layer of the single-layer mode
    PointsLayer,
    SelectEvery,
    FontName,
    TextHeight,
    DecimalTextHeight,
    RotationAngle,
    ObliqueAngle,
    MinusStyle,
    Decimals,
    DecimalPointStyle,
    OverlappingLabels,
    OverlapClearance,
    AutomaticBands,
    BandInterval,
    BandLayer, // a colour band's layer
};

struct TSettingRow {
    TSettingId Id;
    std::string_view Caption; // the label beside the control, as the panel shows it
    std::string_view Part;    // which of the controls under one caption, e.g. "decimal part"
    std::string_view Option;  // alturo-batch's option; empty where it has none
    std::string_view Value;   // what the option takes, as --help shows it
    // The default: a number in the setting's own unit (a height in plotted millimetres), the
    // index of the item of a choice list, 1 for a check box that is checked.
    double Default;
    std::u16string_view DefaultName; // the default of a name
    std::string_view Rule;           // what a value must be, in the settings check's words
    std::string_view Help;           // what the setting does, for --help
};

// In the order of TSettingId, which is the panel's: the style strip, then the "AutoCad" group
// column by column, then the colour band area.
inline constexpr std::array<TSettingRow, 18> SettingsTable = {{
    {TSettingId::AnnotationStyle, "Annotation Style : ", "", "--style", "user|1|2|3", 0, u"", "",
     "\"User define\" or \"Preset style #1\" to \"#3\"; a preset fixes rotation, minus style, "
     "decimal point style and oblique angle"},
    {TSettingId::HorizontalScale, "Horizontal scale 1 : ", "", "--scale", "N", 1000, u"",
     "must be more than 0", "horizontal scale 1 : N; empty: the default"},
    {TSettingId::TextLayer, "Text layer : ", "", "--text-layer", "single|multiple", 1, u"",
     "must be a name a drawing can hold",
     "\"Single layer\": every text on the layer AlturoText; \"Multiple layers\": one layer per "
     "colour band"},
    {TSettingId::PointsLayer, "Points layer : ", "", "--points-layer", "NAME", 0, u"Points",
     "must be a name a drawing can hold", "layer of the point entities; empty: the default"},
    {TSettingId::SelectEvery, "Select point every :", "", "--every", "N", 1, u"",
     "must be 1 or more", "write only every N-th point"},
    {TSettingId::FontName, "Text font name : ", "", "--font", "isoct|romans", 1, u"",
     "must be a name a drawing can hold", "CAD font of the texts"},
    {TSettingId::TextHeight, "Text font height : ", "", "--text-height", "MM", 1.8, u"",
     "must be more than 0", "height of the whole part in plotted mm; empty: the default"},
    {TSettingId::DecimalTextHeight, "Text font height : ", "decimal part", "--decimal-height", "MM",
     1.2, u"", "must be more than 0",
     "height of the decimal part in plotted mm; empty: the default"},
    {TSettingId::RotationAngle, "Text rotation angle :", "", "--rotation", "DEG", 45, u"",
     "must lie between -1e+99 and 1e+99 degrees",
     "text rotation, counter-clockwise from the X axis"},
    {TSettingId::ObliqueAngle, "Text oblique angle :", "", "--oblique", "DEG", 0, u"",
     "must lie between -85 and 85 degrees", "text oblique angle"},
    {TSettingId::MinusStyle, "Minus style :", "", "--minus-style", "underline|minus", 0, u"",
     "must be \"Underline\" or \"Minus sign\"",
     "negative elevations \"Underline\"d or with a \"Minus sign\""},
    {TSettingId::Decimals, "Number of decimal :", "", "--decimals", "1|2|3", 0, u"",
     "must be 1, 2 or 3",
     "decimals written: \"1 - Tenths\", \"2 - Hundredths\", \"3 - Thousandths\"; also the "
     "decimals of the band names"},
    {TSettingId::DecimalPointStyle, "Decimal point style : ", "", "--decimal-point", "none|comma",
     0, u"", "", "\"None\" or \"Draw comma\": a comma mark at the decimal point"},
    {TSettingId::OverlappingLabels, "Overlapping labels :", "", "--overlaps",
     "write|turn|leave-out", 0, u"", "",
     "a label that would meet a label written before it: \"Write all\" (written as set), "
     "\"Turn to fit\" (turned about its point to the first free angle of 0, +-15, +-30 ... +-90 "
     "degrees from the set rotation that reads upright) or \"Leave out\" (the point is written, "
     "its label not)"},
    {TSettingId::OverlapClearance, "Overlap clearance :", "", "--overlap-clearance", "MM", 0, u"",
     "must be 0 or more",
     "labels, or a label and a point, closer than MM plotted mm collide too: they are framed, "
     "counted and reported, and turned or left out as --overlaps says"},
    {TSettingId::AutomaticBands, "Automatic color band interval : ", "", "", "", 1, u"", "", ""},
    {TSettingId::BandInterval, "Automatic color band interval : ", "interval", "--interval", "M", 5,
     u"", "",
     "band width in metres for the automatic bands; zero or less, or less than the unit of the "
     "last decimal, is refused"},
    {TSettingId::BandLayer, " Layer Name : ", "", "--band", "FROM,TO[,COLOUR[,LAYER]]", 0, u"",
     "must be a name a drawing can hold", ""},
}};

constexpr const TSettingRow &SettingRow(TSettingId id) {
    return SettingsTable[static_cast<std::size_t>(id)];
}

// A row out of place would give one setting another's caption, option and default.
constexpr bool RowsInOrder() {
    for (std::size_t k = 0; k < SettingsTable.size(); ++k)
        if (static_cast<std::size_t>(SettingsTable[k].Id) != k)
            return false;
    return true;
}
static_assert(RowsInOrder(), "SettingsTable must list the settings in the order of TSettingId");
static_assert(SettingsTable.size() == static_cast<std::size_t>(TSettingId::BandLayer) + 1,
              "every setting has a row");

// The default of a choice list or a whole number: the item index, the count.
constexpr int DefaultIndex(TSettingId id) {
    return static_cast<int>(SettingRow(id).Default);
}

// The caption the way a message quotes it: without the blanks around it ("Text font height :").
std::string_view QuotedCaption(TSettingId id);

// The words an option's value may be, for a choice list ("single", "multiple"): the items of
// the row's Value in order, so that the word at an item's index chooses that item.
std::array<std::string_view, 4> OptionWords(TSettingId id);

// The default as --help gives it: the word of the chosen item, the name, or the number.
std::string DefaultText(TSettingId id);
