/*
 * Turns the field callbacks of ForEachField into stored fields. Split keeps views, either into the
 * line or into one shared buffer of undone quoted fields, while SplitLine copies each field into a
 * string that is reused from line to line.
 */
#include "points/LineFields.h"

void TLineFields::AppendWithoutQuotePairs(std::string_view text, std::string &to) {
    for (std::size_t from = 0;;) {
        const std::size_t pair = text.find("\"\"", from);
        if (pair == text.npos) {
            to.append(text.substr(from));
            return;
        }
        // Keeps the first quote of each pair and skips the second: for a""b the pair is at 1, so
        // a" is appended, from becomes 3, and b follows.
        to.append(text.substr(from, pair + 1 - from));
        from = pair + 2;
    }
}

void TLineFields::Split(std::string_view line, std::size_t maxFields, char separator) {
    FFields.clear();
    FUnquoted.clear();
    if (maxFields == 0)
        return;
    ForEachField(line, separator, [this, line, maxFields](std::string_view text, bool quotePairs) {
        if (!quotePairs) {
            FFields.push_back(text);
            // False once maxFields fields are held, so the rest of the line is never scanned.
            return FFields.size() < maxFields;
        }
        // Undone fields are never longer than the line, so with room for the whole line the
        // buffer never moves and the views into it stay good.
        if (FUnquoted.capacity() < line.size())
            FUnquoted.reserve(line.size());
        const std::size_t start = FUnquoted.size();
        AppendWithoutQuotePairs(text, FUnquoted);
        FFields.push_back(std::string_view(FUnquoted).substr(start));
        return FFields.size() < maxFields;
    });
}

void SplitLine(std::string_view line, std::vector<std::string> &fields, char separator) {
    std::size_t count = 0;
    TLineFields::ForEachField(line, separator, [&](std::string_view text, bool quotePairs) {
        if (count == fields.size())
            fields.emplace_back();
        std::string &field = fields[count++];
        field.clear();
        if (quotePairs)
            TLineFields::AppendWithoutQuotePairs(text, field);
        else
            field.assign(text);
        return true;
    });
    // Drops the strings left over from a longer earlier line; count is zero for an empty or
    // all-blank line.
    fields.resize(count);
}
