// What Alturo remembers between runs, in Qt's settings store (the platform's usual place: on
// Linux ~/.config/Alturo/Alturo.conf). Every remembered setting is declared once, in
// RememberedSettings.cpp, with its key, its type and its default; a value in the store that is
// missing, of another type or out of range reads as the default, never as an error.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

class QSettings;
class TAlturoText;

// A point file opened lately, with the open dialog's entry (its column layout) it was read with.
struct TRecentFile {
    QString Path;
    int FilterIndex = 3; // 1-based entry of the open dialog
    bool operator==(const TRecentFile &) const = default;
};

// Where the main window was: its client area (without the frame) on the screen, and whether it
// was maximised (then the area is the one it goes back to when restored).
struct TWindowPlace {
    QPoint Position;
    QSize Size;
    bool Maximized = false;
    bool operator==(const TWindowPlace &) const = default;
};

class TRememberedSettings {
public:
    // The store: by default the application's own; tests pass one of their own.
    explicit TRememberedSettings(QSettings *store = nullptr);
    ~TRememberedSettings();
    TRememberedSettings(const TRememberedSettings &) = delete;
    TRememberedSettings &operator=(const TRememberedSettings &) = delete;

    static constexpr int MaxRecentFiles = 8;

    // The main window's place; nothing when none is kept.
    std::optional<TWindowPlace> WindowPlace() const;
    void SetWindowPlace(const TWindowPlace &place);

    // The open dialog: the folder it last showed (empty: the process's own) and the entry last
    // chosen, between 1 and `entries`.
    QString DialogFolder() const;
    void SetDialogFolder(const QString &folder);
    int DialogFilterIndex(int entries) const;
    void SetDialogFilterIndex(int index);

    // The options of the panel, the band interval and the automatic check: shown in the panel's
    // controls, and taken from them (a control whose text is no valid value is not kept).
    void RestoreOptions(TAlturoText &panel) const;
    void KeepOptions(const TAlturoText &panel);

    // The drawing server's window size; nothing when none is kept.
    std::optional<QSize> DrawingWindowSize() const;
    void SetDrawingWindowSize(const QSize &size);
    // Drawings shown on the light background in place of the dark one.
    bool LightBackground() const;
    void SetLightBackground(bool light);
    // View > "Overlapping labels" of the drawing windows.
    bool OverlappingLabelsShown() const;
    void SetOverlappingLabelsShown(bool shown);

    // Newest first; at most MaxRecentFiles.
    std::vector<TRecentFile> RecentFiles() const;
    void SetRecentFiles(const std::vector<TRecentFile> &files);

private:
    QSettings *FStore;
    bool FOwnsStore;
};

// Gives new drawing server windows the size the last one had when it closed, and keeps the size
// of each one that closes; shows the drawings as last chosen in a View menu, and keeps each
// choice.
void RememberDrawingWindows(TRememberedSettings &settings);

// `file` put first in `files`, once, and the list cut to the most recent MaxRecentFiles.
std::vector<TRecentFile> WithRecentFile(std::vector<TRecentFile> files, const TRecentFile &file);
