/*
 * Tests the text helpers from settings/TextUtilities against tables of inputs and expected
 * outputs: UTF-8 and UTF-16 decoding into wide strings, wide-to-UTF-8 encoding, case-insensitive
 * comparison and first-occurrence replacement. Each table row runs in turn, and its label or its
 * text goes into the failure message so a failing row can be found. Bad input must not make a call
 * fail. It must come back with U+FFFD in place of each invalid part, and the tables fix exactly
 * how many replacement characters each bad sequence yields.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/TextUtilities.h"

namespace Cobblane {
namespace {

// One decoding row: the label is streamed into the failure message, and the std::string and
// std::wstring fields keep embedded NULs that a plain literal would cut off.
struct DecodeCase {
    const char* label;
    std::string utf8;
    std::wstring wide;
};

// The invalid rows fix the replacement count. A lead byte cut short by the end or by a
// non-continuation byte counts as one bad unit, so "\xE2\x82z" gives one U+FFFD and then z. Bytes
// that can never start or continue a sequence, as in the overlong, surrogate and beyond-range
// rows, each give their own U+FFFD, which is why those rows expect two, three and four.
TEST(TextUtilities, Utf8ToWideDecodesValidTextAndReplacesEachInvalidSubsequence) {
    const DecodeCase cases[] = {
        {"ascii", "plugin", L"plugin"},
        {"two-byte letter counts once",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         L"Gr\u00FC\u00DFe"},
        {"three-byte", "\xE2\x82\xAC", L"\u20AC"},
        {"four-byte is one wide character", "\xF0\x9F\x98\x80",
         std::wstring(1, static_cast<wchar_t>(0x1F600))},
        {"embedded NUL is kept", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
        {"truncated sequence at the end", "ab\xC3", L"ab\uFFFD"},
        {"truncated three-byte keeps its valid prefix as one", "\xE2\x82z", L"\uFFFDz"},
        {"overlong form", "\xC0\x80", L"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"lone continuation byte",
         "a\x80"
         "b",
         L"a\uFFFDb"},
        {"empty", "", L""},
    };
    // Every row is checked, even after an earlier one fails, because EXPECT_EQ does not stop the
    // loop.
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToWide(c.utf8), c.wide) << c.label;
    }
}

// On the encoding side, only values that are scalar values, or surrogate pairs that join into one,
// are written as UTF-8. Anything else becomes the three-byte replacement sequence.
TEST(TextUtilities, WideToUtf8EncodesScalarValuesAndReplacesTheRest) {
    EXPECT_EQ(WideToUtf8(L""), "");
    EXPECT_EQ(WideToUtf8(L"Gr\u00FC\u00DFe \u20AC"),
              "Gr\xC3\xBC\xC3\x9F"
              "e \xE2\x82\xAC");
    EXPECT_EQ(WideToUtf8(std::wstring(1, static_cast<wchar_t>(0x1F600))), "\xF0\x9F\x98\x80");
    // A surrogate pair held in wide text is the character it encodes.
    const std::wstring pair = {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
    EXPECT_EQ(WideToUtf8(pair), "\xF0\x9F\x98\x80");
    // A low surrogate with no high surrogate before it is replaced on its own, and the letters
    // around it are kept.
    const std::wstring lone = {L'a', static_cast<wchar_t>(0xDC00), L'b'};
    EXPECT_EQ(WideToUtf8(lone),
              "a\xEF\xBF\xBD"
              "b");
    // Both 0x110000 and the all-ones value cast from -1 lie above the last code point, so each
    // gives one replacement sequence.
    const std::wstring outOfRange = {static_cast<wchar_t>(0x110000), static_cast<wchar_t>(-1)};
    EXPECT_EQ(WideToUtf8(outOfRange), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Six units in, five wide characters out. The pair 0xD83D 0xDE00 joins into 0x1F600. 0xD800
// followed by 'x' is a lone high surrogate. The final 0xDC00 is a lone low surrogate.
TEST(TextUtilities, Utf16ToWideJoinsPairsAndReplacesLoneSurrogates) {
    const char16_t units[] = {u'C', 0xD83D, 0xDE00, 0xD800, u'x', 0xDC00};
    const std::wstring expected = {L'C', static_cast<wchar_t>(0x1F600), L'\uFFFD', L'x', L'\uFFFD'};
    // The length is passed explicitly, so the array needs no terminator.
    EXPECT_EQ(Utf16ToWide(units, 6), expected);
}

struct CompareCase {
    std::wstring a, b;
    bool equal;
};

// Only A-Z and a-z fold into each other. The cases show that the fold looks at the whole wchar_t
// value, not just its low byte, and that values outside any character range still compare equal to
// themselves.
TEST(TextUtilities, EqualsNoCaseFoldsOnlyAsciiLetters) {
    const CompareCase cases[] = {
        {L"PLUGIN", L"plugin", true},
        {L"ModelsFolder", L"modelsfolder", true},
        {L"plugin", L"plugin ", false},
        {L"", L"", true},
        {L"\u00C9t\u00E9", L"\u00E9t\u00E9", false},  // accented letters compare as they are
        {L"[", L"{", false},                          // not letters, though 0x20 apart
        // Wide characters whose low byte is a letter must not fold as that letter.
        {L"\u0161", L"\u0141", false},
        {L"\u0161", L"\u0161", true},
        {std::wstring(1, static_cast<wchar_t>(-1)), std::wstring(1, static_cast<wchar_t>(-1)),
         true},
        {std::wstring(1, static_cast<wchar_t>(0x10061)), L"A", false},
    };
    // Each pair is compared in both orders, so the result must not depend on which argument comes
    // first.
    for (const auto& c : cases) {
        EXPECT_EQ(EqualsNoCase(c.a, c.b), c.equal) << WideToUtf8(c.a) << " / " << WideToUtf8(c.b);
        EXPECT_EQ(EqualsNoCase(c.b, c.a), c.equal);
    }
}

struct ReplaceCase {
    std::wstring text, find, with;
    bool replaced;
    std::wstring result;
};

// ReplaceFirst edits text in place and returns whether it found a match. An empty find matches at
// position 0, so it prepends; an empty with deletes the match.
TEST(TextUtilities, ReplaceFirstChangesOnlyTheFirstOccurrence) {
    const ReplaceCase cases[] = {
        {L"rocks/granite/a.max", L"/", L"\\", true, L"rocks\\granite/a.max"},
        {L"rocks.max", L"/", L"\\", false, L"rocks.max"},
        {L"ab", L"abc", L"x", false, L"ab"},
        {L"tail", L"", L"head-", true, L"head-tail"},
        {L"aXbX", L"X", L"", true, L"abX"},
    };
    // The loop copies each row by value, because cases is const and ReplaceFirst needs a mutable
    // string to change.
    for (auto c : cases) {
        EXPECT_EQ(ReplaceFirst(c.text, c.find, c.with), c.replaced) << WideToUtf8(c.result);
        EXPECT_EQ(c.text, c.result);
    }
}

}  // namespace
}  // namespace Cobblane
