/*
 * Parses the batch tool's command line into TBatchOptions. SplitArguments pairs each option from
 * OptionSpecs with its value and collects the file names. ParseBatchOptions applies the pairs in
 * two passes: first the separators, which every number depends on, then the rest. Finish then
 * converts the heights, checks the settings and builds any hand-typed bands. The file also holds
 * the checks and wording used once a point file is read, and the --help text built from the
 * settings table.
 */
#include "batch/BatchOptions.h"

#include "base/NumberText.h"
#include "base/OutputFile.h"
#include "base/PrintableText.h"
#include "base/SymbolName.h"
#include "base/Utf8.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <clocale>
#include <cmath>
#include <iterator>
#include <map>
#include <span>
#include <string_view>

namespace {

// What the options build up before Finish: the heights stay in millimetres until the final scale
// is known, and the band texts wait until the separators and the layer mode are final.
struct TParseState {
    TBatchOptions Options;
    bool DecimalSeparatorGiven = false; // else the environment's
    bool ThousandsSeparatorGiven = false;
    double TextHeightMm = DefaultTextHeightMm;
    double DecimalHeightMm = DefaultDecimalHeightMm;
    std::vector<std::string> BandTexts;
    // Keys are the Name views of the OptionSpecs rows; a repeated option overwrites the value
    // stored before, so messages quote its last value.
    std::map<std::string_view, std::string> Given; // the value each option was given, by its name
};

using TApply = void (*)(TParseState &, std::string_view value);

// One row of the option table: Apply receives the value (empty for an option that takes none) and
// stores it in the state; SplitArguments uses TakesValue to decide whether to consume one.
struct TOptionDef {
    std::string_view Name;
    bool TakesValue;
    TApply Apply;
    bool Early = false; // applied before the others: the separators every number depends on
};

// Compares byte by byte, ignoring case; texts of different lengths never match, since
// std::ranges::equal checks the sizes of sized ranges first.
bool SameText(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// The index of the choice the value names, by its short form or by the panel's item text.
int Choose(std::string_view option, std::string_view value,
           std::span<const std::string_view> shortForms, std::span<const char *const> items) {
    // The first index that matches either its short form or its item text wins, so the order of
    // the lists decides between two matches.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (SameText(value, shortForms[i]) || SameText(value, items[i]))
            return static_cast<int>(i);
    // On no match, the message lists every short form bare and then every item text quoted, so the
    // user sees both ways of naming each choice.
    std::string message = Quoted(value) + " is not a choice of " + std::string(option) + ":";
    for (std::size_t i = 0; i < items.size(); ++i)
        message.append(" ").append(shortForms[i]);
    for (const char *item : items)
        message.append(" ").append(Quoted(item));
    throw EBatchUsageError(message);
}

int Choose(std::string_view option, std::string_view value, std::span<const char *const> shortForms,
           std::span<const char *const> items) {
    // The short forms are copied into views only so that the span type matches the overload that
    // does the work.
    std::vector<std::string_view> forms(shortForms.begin(), shortForms.end());
    return Choose(option, value, std::span<const std::string_view>(forms), items);
}

// A setting of the panel chosen by its option's words (SettingsTable) or its item texts.
int Choose(TSettingId setting, std::string_view value, std::span<const char *const> items) {
    // The option's words from the settings table stand as the short forms, matched by index
    // against the item texts.
    const std::array<std::string_view, 4> words = OptionWords(setting);
    return Choose(SettingRow(setting).Option, value, std::span<const std::string_view>(words),
                  items);
}

// The option of a setting, as the panel's table names it.
constexpr std::string_view Option(TSettingId setting) {
    return SettingRow(setting).Option;
}

// Numbers on the command line are read with the format in effect, which is why the separator
// options run in an earlier pass than any option that takes a number.
double Float(std::string_view value, const TParseState &state) {
    return StrToFloat(value, state.Options.Format);
}

// A blank edit of the panel stands for its default.
double FloatOrDefault(std::string_view value, double fallback, const TParseState &state) {
    // A value that TrimControl leaves empty gives the fallback instead of a parse error.
    return TrimControl(value).empty() ? fallback : Float(value, state);
}

// Counts code points by skipping continuation bytes (10xxxxxx): "é" as C3 A9 counts as one.
std::size_t CharacterCount(std::string_view utf8) {
    return static_cast<std::size_t>(std::ranges::count_if(
        utf8, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A character that would make the numbers read otherwise than written: part of a number
// (a digit, a sign, the exponent's e), a blank, which ends a field, or a control character.
bool MisreadsNumbers(std::string_view character) {
    // Only the first character is looked at; Separator has already checked that the value is one
    // character.
    const auto c = static_cast<unsigned char>(character.front());
    // U+0080..U+009F are C2 80..C2 9F in UTF-8, so lead C2 with a second byte below A0 is a C1
    // control.
    const bool c1Control = c == 0xC2 && character.size() == 2 &&
                           static_cast<unsigned char>(character[1]) < 0xA0; // U+0080..U+009F
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'e' || c == 'E' || c == ' ' ||
           c < 0x20 || c == 0x7F || c1Control;
}

std::string Separator(std::string_view option, std::string_view value, bool mayBeEmpty) {
    // Only the thousands separator passes mayBeEmpty, so an empty value for it means no thousands
    // separator.
    if (mayBeEmpty && value.empty())
        return std::string(value);
    // Both tests are needed: C3 A9 A9 counts as one character, since it has one lead byte, but is
    // refused as malformed.
    if (CharacterCount(value) != 1 || !base::IsWellFormedUtf8(value))
        throw EBatchUsageError(std::string(option) + (mayBeEmpty ? " takes one character or none"
                                                                 : " takes one character"));
    // The value is shown through PrintableText, so a control character in the message is escaped
    // rather than sent to the terminal.
    if (MisreadsNumbers(value))
        throw EBatchUsageError(std::string(option) +
                               " must not be a digit, a sign, e, E, a blank or a control "
                               "character, not \"" +
                               base::PrintableText(value) + "\".");
    return std::string(value);
}

// The separators against each other, once all are known. A thousands separator that the
// environment gives gives way to the same decimal separator on the command line; the field
// separator may be the decimal comma, which quoted numbers hold ("12,5"), as the window reads a
// comma-separated file where the comma is the decimal separator.
void CheckSeparators(TParseState &state) {
    // Called once, after the early pass, so both separators and the field separator are final
    // before any number is read.
    TFormatSettings &format = state.Options.Format;
    // An empty thousands separator can never clash; equal non-empty separators are resolved or
    // refused below.
    if (!format.ThousandSeparator.empty() && format.ThousandSeparator == format.DecimalSeparator) {
        // The clash is forgiven only where the thousands separator came from the environment and
        // the decimal separator from the command line. Example: a locale with decimal "." and
        // thousands ",", and the user gives --decimal-separator ",".
        if (state.ThousandsSeparatorGiven || !state.DecimalSeparatorGiven)
            throw EBatchUsageError("--thousands-separator must differ from the decimal "
                                   "separator, not \"" +
                                   base::PrintableText(format.ThousandSeparator) + "\".");
        // Dropping the environment's separator here means numbers are read without a thousands
        // separator for the rest of the run.
        format.ThousandSeparator.clear();
    }
    // The field separator is a single char, so it is ',' or ';' as --separator chose it.
    const std::string field(1, state.Options.Separator);
    // With comma fields, either separator may be a comma: quoted numbers hold it, as the comment
    // above explains.
    if (field == ",")
        return;
    // With ';' fields, neither the decimal nor the thousands separator may be ';'; the first that
    // is names its option in the error.
    for (const auto &[option, separator] :
         {std::pair{"--decimal-separator", format.DecimalSeparator},
          std::pair{"--thousands-separator", format.ThousandSeparator}})
        if (separator == field)
            throw EBatchUsageError(std::string(option) +
                                   " must differ from the field separator, not \"" + field + "\".");
}

// An output's name: an empty one is a name left out.
std::string OutputName(std::string_view option, std::string_view value) {
    // An empty value, as from -o= or -o "", is refused rather than taken as no output.
    if (value.empty())
        throw EBatchUsageError(std::string(option) + " needs a file name");
    return std::string(value);
}

// A layer name as typed. One that is no UTF-8 is refused here, where it is as the user gave it:
// held as UTF-16 it would no longer show the bytes that cannot be drawn.
std::u16string TypedLayerName(std::string_view typed, std::u16string_view fallback,
                              TSettingId setting, std::size_t band, const TParseState &state) {
    // The name is checked and converted after trimming, so the refusal and the stored layer name
    // concern the same text.
    const std::string_view name = TrimControl(typed);
    if (!base::IsWellFormedUtf8(name)) {
        TSettingsProblem problem = *FindNameProblem(setting, name);
        // The band index lets the message say which --band holds the name; 0 is passed for the
        // points layer.
        problem.Band = band;
        throw EBatchUsageError(CommandLineWording(problem, state.Options.Settings, true));
    }
    return LayerNameFromText(name, fallback);
}

// Parallel to LayoutItems: index i of either names the same layout, and the chosen index is cast
// to TPointLayout, so both lists must follow that enum's order.
constexpr std::array<const char *, 4> LayoutForms = {"pnezd", "penzd", "nezd", "enzd"};
constexpr std::array<const char *, 4> LayoutItems = {"P,N,E,Z,D", "P,E,N,Z,D", "N,E,Z,D",
                                                     "E,N,Z,D"};
// The chosen index picks the text from SeparatorItems, whose first character becomes the field
// separator.
constexpr std::array<const char *, 2> SeparatorForms = {"comma", "semicolon"};
constexpr std::array<const char *, 2> SeparatorItems = {",", ";"};

// Names are matched exactly, so the order matters only for the help scan in SplitArguments. A
// trailing true marks a row for the early pass.
const TOptionDef OptionSpecs[] = {
    {"--help", false, [](TParseState &s, std::string_view) { s.Options.Help = true; }},
    {"-h", false, [](TParseState &s, std::string_view) { s.Options.Help = true; }},
    {"--info", false, [](TParseState &s, std::string_view) { s.Options.Info = true; }},
    {"--list", false, [](TParseState &s, std::string_view) { s.Options.List = true; }},
    {"--quiet", false, [](TParseState &s, std::string_view) { s.Options.Quiet = true; }},
    {"-o", true,
     [](TParseState &s, std::string_view v) { s.Options.OutputFile = OutputName("-o", v); }},
    {"--output", true,
     [](TParseState &s, std::string_view v) { s.Options.OutputFile = OutputName("--output", v); }},
    {"--trace", true,
     [](TParseState &s, std::string_view v) { s.Options.TraceFile = OutputName("--trace", v); }},
    {"--svg", true,
     [](TParseState &s, std::string_view v) { s.Options.SvgFile = OutputName("--svg", v); }},
    {"--overlap-report", true,
     [](TParseState &s, std::string_view v) {
         s.Options.OverlapReportFile = OutputName("--overlap-report", v);
     }},
    {"--layout", true,
     [](TParseState &s, std::string_view v) {
         // A layout is chosen by a short form such as nezd or by its item text such as N,E,Z,D, in
         // any case.
         s.Options.Layout =
             static_cast<TPointLayout>(Choose("--layout", v, LayoutForms, LayoutItems));
     }},
    {"--separator", true,
     [](TParseState &s, std::string_view v) {
         // Dereferencing the item's C string takes its first and only character, ',' or ';'.
         s.Options.Separator =
             *SeparatorItems[Choose("--separator", v, SeparatorForms, SeparatorItems)];
     },
     true},
    {"--decimal-separator", true,
     [](TParseState &s, std::string_view v) {
         // The flag lets CheckSeparators tell a decimal separator given here from the
         // environment's.
         s.Options.Format.DecimalSeparator = Separator("--decimal-separator", v, false);
         s.DecimalSeparatorGiven = true;
     },
     true},
    {"--thousands-separator", true,
     [](TParseState &s, std::string_view v) {
         // An empty value is accepted here and sets the flag, so --thousands-separator= turns off
         // the environment's separator.
         s.Options.Format.ThousandSeparator = Separator("--thousands-separator", v, true);
         s.ThousandsSeparatorGiven = true;
     },
     true},
    {Option(TSettingId::HorizontalScale), true,
     [](TParseState &s, std::string_view v) {
         // A blank value restores the panel's default instead of failing to parse.
         s.Options.Settings.FHorizontalScale = FloatOrDefault(v, DefaultHorizontalScale, s);
     }},
    {Option(TSettingId::TextLayer), true,
     [](TParseState &s, std::string_view v) {
         // The chosen index is stored as it is, so FMultipleLayers follows the order of
         // TextLayerItems.
         s.Options.Settings.FMultipleLayers = Choose(TSettingId::TextLayer, v, TextLayerItems);
     }},
    {Option(TSettingId::PointsLayer), true,
     [](TParseState &s, std::string_view v) {
         s.Options.Settings.FPointsLayer =
             TypedLayerName(v, DefaultPointsLayer, TSettingId::PointsLayer, 0, s);
     }},
    {Option(TSettingId::FontName), true,
     [](TParseState &s, std::string_view v) {
         s.Options.Settings.FFontName =
             WideText(FontNameItems[Choose(TSettingId::FontName, v, FontNameItems)]);
     }},
    {Option(TSettingId::TextHeight), true,
     [](TParseState &s, std::string_view v) {
         // Kept in millimetres; Finish converts it with the final horizontal scale, whichever
         // order the options came in.
         s.TextHeightMm = FloatOrDefault(v, DefaultTextHeightMm, s);
     }},
    {Option(TSettingId::DecimalTextHeight), true,
     [](TParseState &s, std::string_view v) {
         s.DecimalHeightMm = FloatOrDefault(v, DefaultDecimalHeightMm, s);
     }},
    {Option(TSettingId::RotationAngle), true,
     [](TParseState &s, std::string_view v) { s.Options.Settings.FRotationAngle = Float(v, s); }},
    {Option(TSettingId::ObliqueAngle), true,
     [](TParseState &s, std::string_view v) { s.Options.Settings.FObliqueAngle = Float(v, s); }},
    {Option(TSettingId::MinusStyle), true,
     [](TParseState &s, std::string_view v) {
         s.Options.Settings.FMinusStyle = Choose(TSettingId::MinusStyle, v, MinusStyleItems);
     }},
    {Option(TSettingId::Decimals), true,
     [](TParseState &s, std::string_view v) {
         // The index counts from 0 and FDecimals from 1: the first item gives 1 decimal.
         s.Options.Settings.FDecimals = Choose(TSettingId::Decimals, v, DecimalsItems) + 1;
     }},
    {Option(TSettingId::DecimalPointStyle), true,
     [](TParseState &s, std::string_view v) {
         s.Options.Settings.FDecimalPointStyle =
             Choose(TSettingId::DecimalPointStyle, v, DecimalPointItems);
     }},
    {Option(TSettingId::SelectEvery), true,
     [](TParseState &s, std::string_view v) { s.Options.Settings.FSelectEvery = StrToInt(v); }},
    {Option(TSettingId::AnnotationStyle), true,
     [](TParseState &s, std::string_view v) {
         s.Options.Settings.FAnnotationStyle =
             Choose(TSettingId::AnnotationStyle, v, AnnotationStyleItems);
     }},
    {Option(TSettingId::OverlappingLabels), true,
     [](TParseState &s, std::string_view v) {
         s.Options.Settings.FOverlappingLabels =
             Choose(TSettingId::OverlappingLabels, v, OverlappingLabelsItems);
     }},
    {Option(TSettingId::OverlapClearance), true,
     [](TParseState &s, std::string_view v) {
         // The default comes from the table's row, as for the panel.
         s.Options.Settings.FOverlapClearance =
             FloatOrDefault(v, SettingRow(TSettingId::OverlapClearance).Default, s);
     }},
    {Option(TSettingId::BandInterval), true,
     [](TParseState &s, std::string_view v) { s.Options.Settings.FBandInterval = Float(v, s); }},
    {Option(TSettingId::BandLayer), true,
     [](TParseState &s, std::string_view v) { s.BandTexts.emplace_back(v); }},
};

// An exact, case-sensitive match of the text before any '='; nullptr for an unknown name.
const TOptionDef *FindOption(std::string_view name) {
    // The projection compares each row's Name with the name given.
    const auto it = std::ranges::find(OptionSpecs, name, &TOptionDef::Name);
    return it == std::ranges::end(OptionSpecs) ? nullptr : &*it;
}

struct TGivenOption {
    const TOptionDef *Def;
    std::string Value;
};

// Splits the command line into options with their values and the file names; reports an
// unknown option or a missing value. Stops at --help, which needs nothing else.
void SplitArguments(const std::vector<std::string> &args, std::vector<TGivenOption> &given,
                    std::vector<std::string> &files) {
    // Once "--" is seen, every later argument is a file name, even one that starts with '-'.
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        // A lone "-", an empty argument or any text not starting with '-' is a file name.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // The name ends at the first '=', so a value may itself contain '='.
        const std::size_t equals = arg.find('=');
        const std::string_view name = std::string_view(arg).substr(0, equals);
        const TOptionDef *def = FindOption(name);
        if (def == nullptr)
            throw EBatchUsageError("Unknown option " + std::string(name) +
                                   "; alturo-batch --help lists the options.");
        // --help replaces everything collected so far and ends the split, so a later unknown
        // option or missing value goes unreported.
        if (def->Name == "--help" || def->Name == "-h") {
            given = {{def, {}}};
            return;
        }
        // A flag given as --quiet=x is refused rather than silently dropping the value.
        if (!def->TakesValue) {
            if (equals != std::string::npos)
                throw EBatchUsageError(std::string(name) + " takes no value");
            given.push_back({def, {}});
        } else if (equals != std::string::npos) {
            // With '=', the value may be empty, which the option's Apply then judges.
            given.push_back({def, arg.substr(equals + 1)});
        } else if (i + 1 < args.size()) {
            // Without '=', the next argument is consumed whatever it looks like, so -o -x writes
            // to a file named -x.
            given.push_back({def, args[++i]});
        } else {
            throw EBatchUsageError(std::string(name) + " needs a value");
        }
    }
}

// FROM,TO[,COLOUR[,LAYER]]; where the comma is the decimal separator the fields are separated
// by semicolons. The layer is the rest of the text, so it may hold the separator itself.
std::vector<std::string_view> BandFields(std::string_view text, char separator) {
    // At most three splits. "100,104,Red,My,Layer" gives 100, 104, Red and "My,Layer".
    std::vector<std::string_view> fields;
    // A text without a separator stops at once, so it becomes one field.
    while (fields.size() < 3) {
        const std::size_t at = text.find(separator);
        if (at == std::string_view::npos)
            break;
        fields.push_back(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    // The remainder is always pushed, so an empty text still yields one empty field.
    fields.push_back(text);
    return fields;
}

// A band as its row of the manual mode gives it on read-back.
TColorBand ManualBand(std::string_view text, int row, const TParseState &state) {
    const TFormatSettings &format = state.Options.Format;
    // With a decimal comma, the fields split at ';', so "100,5;104,9" reads as 100.5 to 104.9.
    const char separator = format.DecimalSeparator == "," ? ';' : ',';
    const auto fields = BandFields(text, separator);
    // A single field, with no separator at all, has no TO.
    if (fields.size() < 2)
        throw EBatchUsageError("--band " + Quoted(text) + " needs FROM" + separator + "TO");

    TColorBand band;
    band.FromElevation = StrToFloat(fields[0], format);
    band.ToElevation = StrToFloat(fields[1], format);

    // A missing colour field and a blank one both leave the row's default colour.
    const std::string_view colour = fields.size() > 2 ? TrimControl(fields[2]) : "";
    // The default is set first and replaced only by a palette name; an unknown name lists every
    // palette name in the error.
    band.Color = DefaultBandColor(row);
    if (!colour.empty()) {
        const auto entry = FindPaletteEntry(colour);
        if (!entry) {
            std::string message = Quoted(colour) + " is not a colour of the palette:";
            for (const TPaletteEntry &known : ColorPalette)
                message.append(" ").append(Quoted(known.Name));
            throw EBatchUsageError(message);
        }
        band.Color = ColorPalette[*entry].Value;
    }

    // Without a layer: the name a band row gives, or the one layer the single-layer mode creates.
    const TAlturoSettings &settings = state.Options.Settings;
    // With FMultipleLayers 1, the default layer is built from the two bounds as typed and trimmed;
    // any other mode uses FTextLayer.
    const std::u16string defaultLayer =
        settings.FMultipleLayers == 1
            ? WideText(BandLayerName(TrimControl(fields[0]), TrimControl(fields[1])))
            : settings.FTextLayer;
    // A missing layer field is passed as empty, so TypedLayerName gives the default; the row
    // number becomes the band the message names.
    band.LayerName = TypedLayerName(fields.size() > 3 ? fields[3] : "", defaultLayer,
                                    TSettingId::BandLayer, static_cast<std::size_t>(row), state);
    return band;
}

// A number in a message where the user did not type it: every digit it has, and the decimal
// separator in effect.
std::string ExactNumber(double value, const TFormatSettings &format) {
    // Only the first '.' is replaced: 0.25 with a decimal comma shows as 0,25.
    std::string text = base::ShortestText(value);
    if (const std::size_t point = text.find('.'); point != std::string::npos)
        text.replace(point, 1, format.DecimalSeparator);
    return text;
}

// The value an option was given, as the user typed it, so that a message names what the user
// wrote rather than a rounded form of it; `otherwise` where the option was not given.
std::string AsGiven(std::string_view option, std::string otherwise, const TParseState &state) {
    // Looked up by the option's Name, the key under which ParseBatchOptions stored the raw value.
    const auto given = state.Given.find(option);
    // A blank value stood for the default, so the caller's own text is used instead.
    if (given == state.Given.end() || TrimControl(given->second).empty())
        return otherwise;
    return base::PrintableText(TrimControl(given->second));
}

// A problem of a number with the number as it was typed; a name's value is the name already.
TSettingsProblem WithValueAsGiven(TSettingsProblem problem, const TParseState &state) {
    constexpr TSettingId numbers[] = {TSettingId::HorizontalScale,   TSettingId::TextHeight,
                                      TSettingId::DecimalTextHeight, TSettingId::RotationAngle,
                                      TSettingId::ObliqueAngle,      TSettingId::SelectEvery,
                                      TSettingId::OverlapClearance};
    // Only settings given as numbers are reworded; any other keeps the problem's own value.
    if (std::ranges::find(numbers, problem.Setting) != std::ranges::end(numbers))
        problem.Value = AsGiven(Option(problem.Setting), problem.Value, state);
    return problem;
}

// Runs only without --help, after both passes, so every setting and separator is final here.
void Finish(TParseState &state, const std::vector<std::string> &files) {
    TBatchOptions &options = state.Options;
    TAlturoSettings &settings = options.Settings;
    // The settings get the command line's format, so numbers they write or word use the same
    // separators.
    settings.FormatSettings = options.Format;
    // Converted only now, so a --text-height given before --horizontal-scale still uses the final
    // scale.
    settings.FTextHeight = PlottedToDrawing(state.TextHeightMm, settings.FHorizontalScale);
    settings.FDecimalTextHeight =
        PlottedToDrawing(state.DecimalHeightMm, settings.FHorizontalScale);

    // The interval is checked against the final decimals.
    try {
        settings.CheckBandInterval(settings.FDecimals);
    } catch (const EBandIntervalError &e) {
        // The message quotes the interval as typed, or its exact text where it was not given,
        // followed by the check's own reason.
        throw EBatchUsageError("--interval " +
                               AsGiven(Option(TSettingId::BandInterval),
                                       ExactNumber(settings.FBandInterval, options.Format), state) +
                               ": " + e.what());
    }
    // The bands are checked with the file that makes them.
    if (const auto problem = FindSettingsProblem(settings))
        throw EBatchUsageError(
            CommandLineWording(WithValueAsGiven(*problem, state), settings, false));

    // Manual bands are built after the settings check, and their rows count from 0 for the default
    // colour and the message.
    if (!state.BandTexts.empty()) {
        TColorBandList bands;
        for (std::size_t k = 0; k < state.BandTexts.size(); ++k)
            bands.push_back(ManualBand(state.BandTexts[k], static_cast<int>(k), state));
        options.ManualBands = std::move(bands);
    }

    // The file count is checked after the settings, so a bad option is reported before a missing
    // or extra file.
    if (files.size() != 1)
        throw EBatchUsageError(files.empty() ? "No point file given."
                                             : "Only one point file at a time.");
    options.InputFile = files.front();
    // --list implies --info.
    if (options.List)
        options.Info = true;
#ifndef _WIN32
    // On Windows a run without -o writes into the CAD program; here it needs a drawing file.
    if (!options.Info && !WritesDrawing(options))
        throw EBatchUsageError("Nothing to do: give --info, --list or -o DRAWING.dxf.");
#endif
}

} // namespace

// Any of the four outputs counts as writing, not only the DXF.
bool WritesDrawing(const TBatchOptions &options) {
    return !options.OutputFile.empty() || !options.SvgFile.empty() || !options.TraceFile.empty() ||
           !options.OverlapReportFile.empty();
}

TBatchOptions ParseBatchOptions(const std::vector<std::string> &args,
                                const TFormatSettings &regional) {
    // The regional format is the starting point that the separator options override.
    TParseState state;
    state.Options.Format = regional;
    // Panel defaults first, so every option overrides a default and an option left out keeps it.
    state.Options.Settings.SetPanelDefaults();

    std::vector<TGivenOption> given;
    std::vector<std::string> files;
    SplitArguments(args, given, files);

    // Two passes over the same list, whatever the options' order: "--text-height 2,5
    // --decimal-separator ," applies the comma first, so 2,5 reads as 2.5.
    for (const bool early : {true, false}) {
        for (const TGivenOption &option : given)
            if (option.Def->Early == early) {
                option.Def->Apply(state, option.Value);
                // Recorded after Apply, under the row's Name, for AsGiven's messages.
                state.Given[option.Def->Name] = option.Value;
            }
        // Where --help was given, the list holds only it, so the separator check is skipped.
        if (early && !state.Options.Help)
            CheckSeparators(state);
    }
    // --help returns before Finish, so neither a file name nor valid settings are needed.
    if (state.Options.Help)
        return state.Options;

    Finish(state, files);
    return state.Options;
}

// The separators start as "." and none, which stand where no locale can be set.
TFormatSettings EnvironmentFormatSettings() {
    TFormatSettings format;
    format.DecimalSeparator = ".";
    format.ThousandSeparator = "";
    // setlocale with "" takes LC_NUMERIC from the environment, so localeconv reports the user's
    // conventions.
    if (std::setlocale(LC_NUMERIC, "") != nullptr) {
        const std::lconv *conventions = std::localeconv();
        // An empty decimal point is ignored and "." kept.
        if (conventions->decimal_point != nullptr && *conventions->decimal_point != '\0')
            format.DecimalSeparator = conventions->decimal_point;
        // An empty thousands_sep is copied as empty, meaning no thousands separator.
        if (conventions->thousands_sep != nullptr)
            format.ThousandSeparator = conventions->thousands_sep;
    }
    // LC_NUMERIC goes back to "C" afterwards, so C library number conversion in the process keeps
    // reading and writing '.'.
    std::setlocale(LC_NUMERIC, "C");
    return format;
}

// The settings keep a pointer to points, not the list, so points must outlive every later use of
// the settings.
void PrepareBands(TAlturoSettings &settings, const TAlturoNodeList &points,
                  const std::optional<TColorBandList> &manualBands) {
    // The pointer is set before FindElevationRange, which is called next.
    settings.FPoints = &points;
    settings.FindElevationRange();
    // Hand-typed bands replace the generated ones whole; without them, bands are generated with
    // the final decimals and given their row defaults.
    if (manualBands) {
        settings.FBands = *manualBands;
    } else {
        settings.GenerateBands(settings.FDecimals);
        settings.ApplyBandRowDefaults();
    }
    // The count follows whichever list was chosen.
    settings.FBandCount = static_cast<std::int32_t>(settings.FBands.size());
}

namespace {

// A generated band's layer name is made of the interval's bounds and the decimal separator.
std::string GeneratedBandWording(const TSettingsProblem &problem, const TAlturoSettings &settings) {
    // The decimal separator is blamed where SymbolNameProblem finds it alone unfit for a layer
    // name; otherwise the interval, whose bounds make the name, is named.
    const std::string &separator = settings.FormatSettings.DecimalSeparator;
    const std::string cause =
        base::SymbolNameProblem(separator)
            ? "--decimal-separator \"" + base::PrintableText(separator) + "\""
            : "--interval " + ExactNumber(settings.FBandInterval, settings.FormatSettings);
    // Band numbers in the message count from 1.
    return cause + " makes the layer name of colour band " + std::to_string(problem.Band + 1) +
           " " + problem.Value + ", which " + problem.Rule + ".";
}

} // namespace

// Each output is compared with the point file and with every later output, so each pair is tested
// once and the first clash found is reported.
void CheckOutputNames(const TBatchOptions &options) {
    struct TNamed {
        const char *Option;
        const std::string &File;
    };
    // The references point into options and stay valid only for this call.
    const TNamed outputs[] = {{"-o", options.OutputFile},
                              {"--svg", options.SvgFile},
                              {"--trace", options.TraceFile},
                              {"--overlap-report", options.OverlapReportFile}};
    // Names are compared as paths, so UTF-8 names are read correctly on every platform.
    const auto path = base::PathFromUtf8;
    const auto quoted = [](const TNamed &named) {
        return std::string(named.Option) + " \"" + base::PrintableText(named.File) + "\"";
    };
    for (std::size_t i = 0; i < std::size(outputs); ++i) {
        const TNamed &output = outputs[i];
        // An output left out, or one that IsWrittenDirectly accepts, takes part in no comparison.
        if (output.File.empty() || base::IsWrittenDirectly(path(output.File)))
            continue;
        // The input is compared only where one was set.
        if (!options.InputFile.empty() &&
            base::SameFile(path(output.File), path(options.InputFile)))
            throw EBatchUsageError(quoted(output) + " names the point file itself.");
        // Starting at i + 1 skips the pairs already tested.
        for (std::size_t j = i + 1; j < std::size(outputs); ++j)
            if (!outputs[j].File.empty() &&
                base::SameFile(path(output.File), path(outputs[j].File)))
                throw EBatchUsageError(quoted(output) + " and " + quoted(outputs[j]) +
                                       " name the same file.");
    }
}

// Generated bands get their own wording; every other problem reads "subject rule, not value.".
std::string CommandLineWording(const TSettingsProblem &problem, const TAlturoSettings &settings,
                               bool manualBands) {
    // manualBands is false for a settings check; a generated band's layer name comes from the
    // interval and the separator, not from anything typed.
    if (problem.Setting == TSettingId::BandLayer && !manualBands)
        return GeneratedBandWording(problem, settings);
    std::string subject(Option(problem.Setting));
    // The text layer's problem concerns the layer name of its single mode.
    if (problem.Setting == TSettingId::TextLayer)
        subject += " single: the layer";
    // Hand-typed bands are numbered from 1 in the order the --band options were given.
    if (problem.Setting == TSettingId::BandLayer)
        subject = "The layer name of --band number " + std::to_string(problem.Band + 1);
    return subject + " " + problem.Rule + ", not " + problem.Value + ".";
}

namespace {

// The description column and the total width of a --help line.
constexpr std::size_t HelpIndent = 25;
constexpr std::size_t HelpWidth = 95;

// One option of --help: its name and value, then what it does, wrapped at HelpWidth and
// indented to HelpIndent; `last` ends it unbroken.
std::string HelpEntry(std::string_view head, std::string_view text, std::string_view last) {
    // Splits at single blanks; two blanks in a row give an empty word, so the double blank is kept
    // in the output.
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    // last is appended as one word, so it is never broken.
    words.push_back(last);

    // Two blanks of indent before the head.
    std::string entry = "  " + std::string(head);
    // A head of 23 characters or more leaves no blank before column 25, so it gets a line of its
    // own and the description starts on the next.
    if (entry.size() + 1 > HelpIndent)
        entry += '\n';
    // column counts from the last newline: after the break it is 0, and the padding is the whole
    // indent.
    std::size_t column = entry.size() - (entry.rfind('\n') + 1);
    entry.append(HelpIndent - column, ' ');
    column = HelpIndent;
    for (const std::string_view word : words) {
        // A word wraps only where another already stands on the line, so a word longer than the
        // width still goes on and runs past HelpWidth.
        if (column > HelpIndent && column + 1 + word.size() > HelpWidth) {
            entry += '\n' + std::string(HelpIndent, ' ');
            column = HelpIndent;
        } else if (column > HelpIndent) {
            entry += ' ';
            ++column;
        }
        entry += word;
        column += word.size();
    }
    return entry + '\n';
}

// A setting of the panel as --help lists it, with its default.
std::string SettingHelp(TSettingId setting) {
    // The head is the option with its value placeholder, the text is the row's help, and the
    // default is the unbroken last word.
    const TSettingRow &row = SettingRow(setting);
    return HelpEntry(std::string(row.Option) + " " + std::string(row.Value), row.Help,
                     "(default " + DefaultText(setting) + ")");
}

std::string MakeHelpText() {
    std::string text = R"(Usage: alturo-batch [OPTIONS] FILE --info
       alturo-batch [OPTIONS] FILE --list
       alturo-batch [OPTIONS] FILE -o DRAWING.dxf

Reads a point file as Alturo does and prints its properties (--info), also its points
(--list), or writes the elevation of every selected point as text annotation into a DXF
drawing (-o). The settings start from the values of the untouched options panel.

What to do:
  --info                 print the file name, layout, lowest and highest elevation, number
                         of points, and the colour bands the panel would generate
  --list                 as --info, then one tab-separated line a point: point number (the
                         running number for nezd and enzd), the two coordinates in the grid's
                         order, the elevation, the description
  -o, --output DRAWING   write the annotation into DRAWING (DXF)
                         (on Windows, without -o and --info: into the CAD program
                         registered as AutoCad.Application, started if none runs)
  --trace FILE           record every automation call of the write in FILE; alone, it is
                         the only output
  --svg PICTURE          also draw the written model space into PICTURE (SVG), as the
                         drawing server's window shows it; alone, it is the only output
  --overlap-report REPORT
                         also write the labels that collide into REPORT (CSV), one line a
                         collision, at most 10000000; alone, it is the only output
  --quiet                no progress display and no summary while writing
  -h, --help             this text

Reading the point file:
  --layout L             column layout: pnezd, penzd, nezd (default) or enzd
                         (point no., northing, easting, elevation, description in that order)
  --separator ,|;        field separator: , (default) or ; for semicolon-separated files,
                         in which commas are ordinary characters and numbers read with a
                         decimal comma or point whatever the locale; also comma or semicolon
  --decimal-separator C  decimal separator of the numbers in the file (between semicolons
                         also , and .) and on this command line; default: the environment's
                         locale
  --thousands-separator C  thousands separator; a number containing it is rejected; may be
                         empty; default: the environment's locale (none where it is the
                         decimal separator given here)
A separator may not be a digit, a sign, e, E, a blank, a control character, the field
separator ; or the other separator: it would misread the numbers.
A first line that names the columns (P,N,E,Z,D or Point,Northing,...) and comment lines that
start with # are skipped. A refused line 1 that the layouts of the other column count read is
followed by a line "hint: line 1 reads as ..." on standard error.

Annotation settings (item texts of the options panel are accepted as well, e.g. "Minus sign"):
)";
    // Rows without an option or help are left out; the band interval is listed later, under the
    // colour bands.
    for (const TSettingRow &row : SettingsTable)
        if (!row.Option.empty() && !row.Help.empty() && row.Id != TSettingId::BandInterval)
            text += SettingHelp(row.Id);
    // The interval opens the colour-band section, followed by the hand-written --band entry.
    text += "\nColour bands:\n" + SettingHelp(TSettingId::BandInterval);
    text += R"(  --band FROM,TO[,COLOUR[,LAYER]]
                         a band typed by hand, repeatable, in place of the automatic bands;
                         both bounds are included. COLOUR is a palette name (Black, Maroon,
                         Green, Olive, Navy, Purple, Teal, Gray, Silver, Red, Lime, Yellow,
                         Blue, Fuchsia, Aqua, White, "Money Green", "Sky Blue", Cream,
                         "Medium Gray", None, Default); without it the band takes its row's
                         default colour. LAYER defaults to "Elevation FROM to TO m." (with
                         --text-layer single: AlturoText). Where the decimal separator is a
                         comma, separate the fields with semicolons: --band "100,5;104,9;Red"

Numbers are written with the decimal separator in effect; a number that cannot be read is
reported as "TEXT" is an invalid float (or integer).

Settings a drawing cannot be made with are refused, naming the option and the value as given,
before anything is written: a scale or height of 0 or less, a scale below 1e-99 or above 1e99,
a rotation beyond 1e99 degrees, an oblique angle outside -85..85 degrees, an overlap clearance
below 0, a layer name a drawing cannot hold (empty, over 255 characters, a control character, a
byte that is no UTF-8 or one of < > / \ " : ; ? * | = `), also one the bands would be given, a
height, clearance, text or point beyond 1e99 drawing units. Layer names lose the blanks at their
ends.

Text from the file or the command line is printed with control characters as escapes (\t,
\x1b), so it cannot act on the terminal.

Every output (the drawing, the picture, the trace, the overlap report) is written whole or not
at all: under a new name beside it, then renamed over it, keeping the permissions, owner and
group of the file it replaces; a link at the name leads to the file that is replaced, a device
or pipe (/dev/stdout, a FIFO) is written as it is, a read-only file or folder is not written.
A run ended by a signal (Ctrl+C, SIGTERM, SIGHUP, SIGALRM, ...) leaves the files that were
there; a file-size limit is an error of the output it stops. The outputs are saved before the
summary is printed.

Exit status, one rule for every output:
  0  done
  1  an output could not be written (the drawing, the picture, the trace, the overlap report,
     standard output or standard error),
     or a point could not be written: the message names the file and the system's reason,
     and says which of the files asked for were written and which not
  2  nothing was written: a bad option or setting, two outputs that name one file or an
     output that names the point file, a file that cannot be read, or a line of the file that
     is not valid
)";
    return text;
}

} // namespace

const char *BatchHelpText() {
    // Built once on the first call; the static string keeps the returned pointer valid for the
    // rest of the program.
    static const std::string text = MakeHelpText();
    return text.c_str();
}
