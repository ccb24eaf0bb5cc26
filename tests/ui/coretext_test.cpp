// The window's edge with the core: what a person typed becomes UTF-8 the
// core and the file accept, and the core's lines come back as typed.
#include "ui/coretext.h"

#include <QString>
#include <gtest/gtest.h>

namespace pigmora::test {
namespace {

TEST(Narrowed, TypedTextBecomesUtf8AndHalfAPairBecomesTheReplacementCharacter)
{
    const struct {
        const char *what;
        std::u16string typed;
        std::string utf8;
    } cases[] = {
        {"ascii", u"PANTONE 100 C,92.8", "PANTONE 100 C,92.8"},
        {"latin and arabic", u"\u00c9cru \u0645\u0631", "\xC3\x89" "cru \xD9\x85\xD8\xB1"},
        {"a pair", u"a\U0001F3A8b", "a\xF0\x9F\x8E\xA8" "b"},
        {"lone high surrogate", std::u16string(u"a") + char16_t(0xD800), "a\xEF\xBF\xBD"},
        {"lone low surrogate", std::u16string(1, char16_t(0xDC00)) + u"b", "\xEF\xBF\xBD" "b"},
        {"high before a high", std::u16string{char16_t(0xD800), char16_t(0xD83C), char16_t(0xDFA8)},
         "\xEF\xBF\xBD\xF0\x9F\x8E\xA8"},
        {"empty", u"", ""},
    };
    for (const auto &c : cases) {
        const QString typed = QString::fromStdU16String(c.typed);
        EXPECT_EQ(ui::narrowed(typed), c.utf8) << c.what;
        if (c.utf8.find("\xEF\xBF\xBD") == std::string::npos) {
            EXPECT_EQ(ui::widened(c.utf8), typed) << c.what;
        }
    }
}

} // namespace
} // namespace pigmora::test
