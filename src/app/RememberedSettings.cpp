/*
 * Reads and writes the window's remembered state in a QSettings store: the window place, the open
 * dialog's folder and entry, the options panel's fields, the drawing window's size and view
 * choices, and the recent files. Most values go through a TEntry that pairs a key with a default
 * and a check, so a missing, unconvertible or out-of-range value reads as the default, or as
 * nothing, instead of reaching the window. The panel options are one tuple of TOption, walked with
 * std::apply both on reading and on writing, so a field added there is covered both ways.
 * RememberDrawingWindows hooks the drawing windows and the shared view choices to the same store.
 */
#include "app/RememberedSettings.h"

#include "base/SymbolName.h"
#include "drawing/window/DrawingWindow.h"
#include "drawing/window/ViewChoices.h"
#include "settings/panel/AlturoText.h"

#include <QDir>
#include <QSettings>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

namespace {

// The store keeps text; these accept only a value written as the type it is read as.
bool Convert(const QVariant &stored, double &value) {
    bool ok = false;
    // Example: "2.5" gives 2.5 and true; "abc" fails to parse, and a text that parses to infinity
    // or NaN is refused by the isfinite check.
    value = stored.toString().toDouble(&ok);
    return ok && std::isfinite(value);
}
bool Convert(const QVariant &stored, int &value) {
    bool ok = false;
    value = stored.toString().toInt(&ok);
    return ok;
}
bool Convert(const QVariant &stored, bool &value) {
    const QString text = stored.toString();
    // Only the exact texts "true" and "false" count; "1", "True" or "yes" make the entry fall back
    // to its default.
    value = text == QLatin1String("true");
    return value || text == QLatin1String("false");
}
bool Convert(const QVariant &stored, QString &value) {
    // Text is accepted only when the store holds a string; a value held as another type falls back
    // to the default.
    if (stored.typeId() != QMetaType::QString)
        return false;
    value = stored.toString();
    return true;
}
bool Convert(const QVariant &stored, QPoint &value) {
    // A point or a size must come back as its own type; a string such as "10,20" is refused.
    if (stored.typeId() != QMetaType::QPoint)
        return false;
    value = stored.toPoint();
    return true;
}
bool Convert(const QVariant &stored, QSize &value) {
    if (stored.typeId() != QMetaType::QSize)
        return false;
    value = stored.toSize();
    return true;
}

// A value in the store: what it holds under `key` as a T, if it holds one that is valid.
template <typename T> struct TEntry {
    const char *Key;
    T Default;
    // A null check means every value that converts is accepted.
    bool (*Valid)(const T &) = nullptr;

    // What the store holds, if it holds a valid value.
    std::optional<T> Stored(const QSettings &store) const {
        const QVariant stored = store.value(QString::fromLatin1(Key));
        T value{};
        // The key is missing, the value does not convert, or the check refuses it: Stored gives
        // nothing, and Read then substitutes Default.
        if (!stored.isValid() || !Convert(stored, value) || (Valid && !Valid(value)))
            return std::nullopt;
        return value;
    }
    T Read(const QSettings &store) const { return Stored(store).value_or(Default); }
    void Write(QSettings &store, const T &value) const {
        // The value is written as its own type, and the matching Convert checks on reading that it
        // came back that way.
        store.setValue(QString::fromLatin1(Key), QVariant::fromValue(value));
    }
};

bool Positive(const double &value) {
    // Above the 1e99 cap and at zero or below, a stored number is refused; NotNegative admits zero
    // as well.
    return value > 0 && value < 1e99;
}
bool NotNegative(const double &value) {
    return value >= 0 && value < 1e99;
}
template <int Low, int High> bool Within(const int &value) {
    // Example: Within<0, 2> accepts 0, 1 and 2, so a stored decimals value of 3 reads as the
    // panel's default.
    return value >= Low && value <= High;
}
bool Rotation(const double &value) {
    return std::fabs(value) <= 360;
}
bool Oblique(const double &value) {
    return std::fabs(value) <= 85;
}
bool LayerName(const std::string &name) {
    return base::IsValidSymbolName(name);
}
bool AnyText(const QString &) {
    return true;
}
bool OnSomeScreen(const QPoint &position) {
    // Only checks that each coordinate lies within 100000 pixels of the origin; the screens
    // actually present are not looked at.
    constexpr int Reach = 100000;
    return std::abs(position.x()) <= Reach && std::abs(position.y()) <= Reach;
}
bool ExistingFolder(const QString &folder) {
    // A folder that no longer exists reads as the entry's empty default.
    return QDir(folder).exists();
}
bool WindowSize(const QSize &size) {
    return size.width() >= 100 && size.height() >= 100 && size.width() <= 100000 &&
           size.height() <= 100000;
}

// The store's own entries.
const TEntry<QPoint> WindowPositionEntry{"window/position", {}, OnSomeScreen};
const TEntry<QSize> WindowSizeEntry{"window/size", {}, WindowSize};
const TEntry<bool> WindowMaximizedEntry{"window/maximized", false, nullptr};
// Where earlier versions kept the place, in a form that restored it a pixel off each time.
const char *const FormerWindowGeometryKey = "window/geometry";
const TEntry<QString> DialogFolderEntry{"openDialog/folder", {}, ExistingFolder};
// Entry 3 is the fallback; DialogFilterIndex also checks the stored value against the number of
// entries actually offered.
const TEntry<int> DialogFilterEntry{"openDialog/filterIndex", 3, nullptr};
// The 1000 x 700 default is used only by Read; DrawingWindowSize calls Stored, so with nothing
// valid stored it returns nothing.
const TEntry<QSize> DrawingWindowSizeEntry{"drawingWindow/size", QSize(1000, 700), WindowSize};
const TEntry<bool> LightBackgroundEntry{"drawingWindow/lightBackground", false, nullptr};
const TEntry<bool> OverlayShownEntry{"drawingWindow/overlappingLabels", false, nullptr};
// The recent files form a QSettings array, each element holding a path and a filter index under
// these keys.
const char *const RecentFilesKey = "recentFiles";
const char *const RecentPathKey = "path";
const char *const RecentFilterKey = "filterIndex";

// The options of the panel: each field of TPanelOptions under its key, its default the
// panel's own (SettingsTable).
template <typename T> struct TOption {
    const char *Key;
    // A pointer to member, so one table serves both reading into and writing from the same
    // TPanelOptions field.
    T TPanelOptions::*Field;
    bool (*Valid)(const T &);
};
// No defaults are listed here: each read and write takes them from a freshly built TPanelOptions.
const auto PanelOptionEntries = std::make_tuple(
    TOption<double>{"options/horizontalScale", &TPanelOptions::HorizontalScale, Positive},
    TOption<int>{"options/textLayer", &TPanelOptions::TextLayer, Within<0, 1>},
    TOption<std::string>{"options/pointsLayer", &TPanelOptions::PointsLayer, LayerName},
    TOption<int>{"options/fontName", &TPanelOptions::FontName, Within<0, 1>},
    TOption<double>{"options/textHeight", &TPanelOptions::TextHeight, Positive},
    TOption<double>{"options/decimalHeight", &TPanelOptions::DecimalHeight, Positive},
    TOption<double>{"options/rotationAngle", &TPanelOptions::RotationAngle, Rotation},
    TOption<double>{"options/obliqueAngle", &TPanelOptions::ObliqueAngle, Oblique},
    TOption<int>{"options/minusStyle", &TPanelOptions::MinusStyle, Within<0, 1>},
    TOption<int>{"options/decimals", &TPanelOptions::Decimals, Within<0, 2>},
    TOption<int>{"options/decimalPoint", &TPanelOptions::DecimalPoint, Within<0, 1>},
    TOption<int>{"options/selectEvery", &TPanelOptions::SelectEvery, Within<1, 1000000>},
    TOption<int>{"options/annotationStyle", &TPanelOptions::AnnotationStyle, Within<0, 3>},
    TOption<int>{"options/overlappingLabels", &TPanelOptions::OverlappingLabels, Within<0, 2>},
    TOption<double>{"options/overlapClearance", &TPanelOptions::OverlapClearance, NotNegative},
    TOption<bool>{"options/automaticBands", &TPanelOptions::AutomaticBands, nullptr},
    TOption<double>{"options/bandInterval", &TPanelOptions::BandInterval, Positive});

// Text options are kept as UTF-8 in the store's own text.
template <typename T> TEntry<T> EntryOf(const TOption<T> &option, const TPanelOptions &defaults) {
    return {option.Key, defaults.*option.Field, option.Valid};
}
TEntry<QString> EntryOf(const TOption<std::string> &option, const TPanelOptions &defaults) {
    // Strings are stored as QString and any text passes at this stage; the option's own check runs
    // in ReadOption after conversion back to UTF-8.
    return {option.Key, QString::fromStdString(defaults.*option.Field), AnyText};
}

template <typename T>
void ReadOption(const QSettings &store, const TOption<T> &option, TPanelOptions &options) {
    // Example: a stored horizontalScale of "-5" fails Positive, so the field keeps the
    // TPanelOptions default.
    options.*option.Field = EntryOf(option, TPanelOptions{}).Read(store);
}
void ReadOption(const QSettings &store, const TOption<std::string> &option,
                TPanelOptions &options) {
    const std::string value = EntryOf(option, TPanelOptions{}).Read(store).toStdString();
    // The option's check is applied here, on the std::string, because the entry's own check is
    // AnyText.
    options.*option.Field = option.Valid(value) ? value : TPanelOptions{}.*option.Field;
}

template <typename T>
void WriteOption(QSettings &store, const TOption<T> &option, const TPanelOptions &options) {
    const T &value = options.*option.Field;
    // An invalid value is not written and its key is removed, so the next read gives the default
    // rather than an older stored value.
    if (!option.Valid || option.Valid(value))
        EntryOf(option, TPanelOptions{}).Write(store, value);
    else
        store.remove(QString::fromLatin1(option.Key));
}
void WriteOption(QSettings &store, const TOption<std::string> &option,
                 const TPanelOptions &options) {
    const std::string &value = options.*option.Field;
    if (option.Valid(value))
        EntryOf(option, TPanelOptions{}).Write(store, QString::fromStdString(value));
    else
        store.remove(QString::fromLatin1(option.Key));
}

} // namespace

TRememberedSettings::TRememberedSettings(QSettings *store)
    : FStore(store ? store : new QSettings), FOwnsStore(store == nullptr) {}

TRememberedSettings::~TRememberedSettings() {
    if (FOwnsStore)
        delete FStore;
}

std::optional<TWindowPlace> TRememberedSettings::WindowPlace() const {
    const std::optional<QPoint> position = WindowPositionEntry.Stored(*FStore);
    const std::optional<QSize> size = WindowSizeEntry.Stored(*FStore);
    // Position and size both have to be valid, or no place is returned at all; a missing maximized
    // flag reads as false.
    if (!position || !size)
        return std::nullopt;
    return TWindowPlace{*position, *size, WindowMaximizedEntry.Read(*FStore)};
}

void TRememberedSettings::SetWindowPlace(const TWindowPlace &place) {
    // A place that would not pass the checks on reading is not written, and what was stored before
    // stays.
    if (!OnSomeScreen(place.Position) || !WindowSize(place.Size))
        return;
    WindowPositionEntry.Write(*FStore, place.Position);
    WindowSizeEntry.Write(*FStore, place.Size);
    WindowMaximizedEntry.Write(*FStore, place.Maximized);
    // The window/geometry key is removed once position and size are written in their own entries.
    FStore->remove(QString::fromLatin1(FormerWindowGeometryKey));
}

QString TRememberedSettings::DialogFolder() const {
    return DialogFolderEntry.Read(*FStore);
}

void TRememberedSettings::SetDialogFolder(const QString &folder) {
    DialogFolderEntry.Write(*FStore, folder);
}

int TRememberedSettings::DialogFilterIndex(int entries) const {
    const int index = DialogFilterEntry.Read(*FStore);
    // Example: a stored 7 with four entries offered gives 3, the entry's default.
    return index >= 1 && index <= entries ? index : DialogFilterEntry.Default;
}

void TRememberedSettings::SetDialogFilterIndex(int index) {
    DialogFilterEntry.Write(*FStore, index);
}

void TRememberedSettings::RestoreOptions(TAlturoText &panel) const {
    TPanelOptions options;
    // A fold expression: ReadOption is called once per tuple element, in the tuple's order, with
    // the overload picked by each element's type.
    std::apply([&](const auto &...option) { (ReadOption(*FStore, option, options), ...); },
               PanelOptionEntries);
    panel.ShowOptions(options);
}

void TRememberedSettings::KeepOptions(const TAlturoText &panel) {
    const TPanelOptions options = panel.Options();
    std::apply([&](const auto &...option) { (WriteOption(*FStore, option, options), ...); },
               PanelOptionEntries);
}

std::optional<QSize> TRememberedSettings::DrawingWindowSize() const {
    return DrawingWindowSizeEntry.Stored(*FStore);
}

void TRememberedSettings::SetDrawingWindowSize(const QSize &size) {
    if (WindowSize(size))
        DrawingWindowSizeEntry.Write(*FStore, size);
}

bool TRememberedSettings::LightBackground() const {
    return LightBackgroundEntry.Read(*FStore);
}

void TRememberedSettings::SetLightBackground(bool light) {
    LightBackgroundEntry.Write(*FStore, light);
}

bool TRememberedSettings::OverlappingLabelsShown() const {
    return OverlayShownEntry.Read(*FStore);
}

void TRememberedSettings::SetOverlappingLabelsShown(bool shown) {
    OverlayShownEntry.Write(*FStore, shown);
}

std::vector<TRecentFile> TRememberedSettings::RecentFiles() const {
    std::vector<TRecentFile> files;
    // beginReadArray returns the stored size; the loop also stops once MaxRecentFiles entries are
    // kept.
    const int count = FStore->beginReadArray(QString::fromLatin1(RecentFilesKey));
    for (int i = 0; i < count && static_cast<int>(files.size()) < MaxRecentFiles; ++i) {
        FStore->setArrayIndex(i);
        const TEntry<QString> path{RecentPathKey, {}, nullptr};
        // A missing or out-of-range filter index reads as 0, which the test below treats as
        // unusable.
        const TEntry<int> filter{RecentFilterKey, 0, Within<1, 99>};
        const TRecentFile file{path.Read(*FStore), filter.Read(*FStore)};
        const bool listed = std::any_of(files.begin(), files.end(),
                                        [&file](const auto &f) { return f.Path == file.Path; });
        // Empty paths, unusable filter indices and repeats of a path already listed are skipped,
        // so the first copy is the one kept.
        if (!file.Path.isEmpty() && file.FilterIndex > 0 && !listed)
            files.push_back(file);
    }
    FStore->endArray();
    return files;
}

void TRememberedSettings::SetRecentFiles(const std::vector<TRecentFile> &files) {
    // The old array is removed first, so that no entries from a longer earlier list are left
    // behind the new ones.
    FStore->remove(QString::fromLatin1(RecentFilesKey));
    FStore->beginWriteArray(QString::fromLatin1(RecentFilesKey));
    for (int i = 0; i < static_cast<int>(files.size()) && i < MaxRecentFiles; ++i) {
        FStore->setArrayIndex(i);
        FStore->setValue(QString::fromLatin1(RecentPathKey), files[i].Path);
        FStore->setValue(QString::fromLatin1(RecentFilterKey), files[i].FilterIndex);
    }
    FStore->endArray();
}

void RememberDrawingWindows(TRememberedSettings &settings) {
    // The callbacks capture settings by reference, so it must outlive every drawing window that
    // loads or saves its size.
    drawing::TDrawingWindow::LoadSize = [&settings] { return settings.DrawingWindowSize(); };
    drawing::TDrawingWindow::SaveSize = [&settings](const QSize &size) {
        settings.SetDrawingWindowSize(size);
    };
    drawing::TViewChoices &choices = drawing::TViewChoices::Instance();
    // Keep is cleared while the stored choices are applied, so applying them does not write them
    // straight back to the store.
    choices.Keep = nullptr;
    choices.SetBackground(settings.LightBackground() ? drawing::TBackground::Light
                                                     : drawing::TBackground::Dark);
    choices.SetOverlayShown(settings.OverlappingLabelsShown());
    choices.Keep = [&settings](const drawing::TViewChoices &chosen) {
        settings.SetLightBackground(chosen.Background() == drawing::TBackground::Light);
        settings.SetOverlappingLabelsShown(chosen.OverlayShown());
    };
}

std::vector<TRecentFile> WithRecentFile(std::vector<TRecentFile> files, const TRecentFile &file) {
    // Example: with A, B, C stored and B reopened, B is removed and put first, giving B, A, C; the
    // list is then cut to MaxRecentFiles.
    std::erase_if(files, [&file](const TRecentFile &f) { return f.Path == file.Path; });
    files.insert(files.begin(), file);
    if (files.size() > static_cast<std::size_t>(TRememberedSettings::MaxRecentFiles))
        files.resize(TRememberedSettings::MaxRecentFiles);
    return files;
}
