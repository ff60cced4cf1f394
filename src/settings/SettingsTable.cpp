/*
 * Turns SettingsTable rows into text for messages and --help: a caption without its surrounding
 * blanks, a choice list's words split at each bar, and a default as a word, name or number.
 */
#include "settings/SettingsTable.h"

#include "base/NumberText.h"
#include "base/Utf16.h"

#include <algorithm>

std::string_view QuotedCaption(TSettingId id) {
    std::string_view caption = SettingRow(id).Caption;
    // An all-blank caption becomes empty: find_first_not_of gives npos, which min clamps to the
    // size.
    caption.remove_prefix(std::min(caption.find_first_not_of(' '), caption.size()));
    caption.remove_suffix(caption.size() - (caption.find_last_not_of(' ') + 1));
    return caption;
}

std::array<std::string_view, 4> OptionWords(TSettingId id) {
    std::array<std::string_view, 4> words{};
    std::string_view value = SettingRow(id).Value;
    if (value.find('|') == std::string_view::npos)
        return words;
    // "write|turn|leave-out" fills write, turn, leave-out; the loop stops at the last bar-free
    // word, so the fourth stays empty.
    for (std::string_view &word : words) {
        const std::size_t bar = value.find('|');
        word = value.substr(0, bar);
        if (bar == std::string_view::npos)
            break;
        value.remove_prefix(bar + 1);
    }
    return words;
}

std::string DefaultText(TSettingId id) {
    const TSettingRow &row = SettingRow(id);
    if (row.Value.find('|') != std::string_view::npos)
        return std::string(OptionWords(id)[static_cast<std::size_t>(DefaultIndex(id))]);
    if (!row.DefaultName.empty())
        return base::Utf16ToUtf8(row.DefaultName);
    return base::ShortestText(row.Default);
}
