/*
 * Tests the rules for symbol names. SymbolNameProblem gives nothing for an acceptable name and
 * otherwise a phrase naming the rule it breaks. IsValidSymbolName refuses every character listed
 * in ForbiddenSymbolCharacters.
 */
#include "base/SymbolName.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

TEST(SymbolName, WhatADrawingCannotHoldIsNamed) {
    const std::string thai =
        "\xe0\xb8\x95\xe0\xb9\x89\xe0\xb8\x99\xe0\xb9\x84\xe0\xb8\xa1\xe0\xb9\x89";
    // Length counts UTF-16 units: 251 x plus two emoji of two units each makes 255 and passes,
    // while 252 makes 256 and fails; leading and trailing spaces are allowed.
    const struct {
        std::string Name;
        std::optional<std::string> Problem;
    } cases[] = {
        {"Elevation 10.0 to 14.9 m.", std::nullopt},
        {" lead and trail ", std::nullopt},
        {thai, std::nullopt},
        {std::string(255, 'x'), std::nullopt},
        {"", "not empty"},
        {std::string(256, 'x'), "at most 255 characters"},
        // A character beyond the basic plane counts twice, as UTF-16 holds it.
        {std::string(251, 'x') + "\xf0\x9f\x98\x80\xf0\x9f\x98\x80", std::nullopt},
        {std::string(252, 'x') + "\xf0\x9f\x98\x80\xf0\x9f\x98\x80", "at most 255 characters"},
        {"a:b", "without \":\""},
        {"Elevation 10/0 to 14/9 m.", "without \"/\""},
        {"tab\there", "without control characters"},
        {"del\x7f", "without control characters"},
        {"a\xff"
         "b",
         "without bytes that are no UTF-8"},
        {"cut \xe0\xb8", "without bytes that are no UTF-8"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(base::SymbolNameProblem(c.Name), c.Problem);
    }
    // Each forbidden character, placed after an ordinary letter, must make the name invalid.
    for (const char c : base::ForbiddenSymbolCharacters)
        EXPECT_FALSE(base::IsValidSymbolName(std::string("a") + c)) << c;
}
