// SPDX-License-Identifier: BSD-2-Clause
// The BIOS key table where its users meet: a key named in a script, the same key sent by a
// terminal, and the reader's own key codes all give the table's codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/bios_keys.h"
#include "platform/pc/key_codes.h"
#include "platform/pc/key_script.h"
#include "platform/terminal/term_keys.h"
#include "tests/support/read_codes.h"

namespace platform {
namespace {

using Codes = std::vector<int>;
using testing_support::read_codes;

Codes from_terminal(const std::string& bytes)
{
    KeyDecoder d;
    Keystrokes keys;
    d.feed(bytes.data(), bytes.size(), 1000, keys);
    d.expire(1000 + kEscTimeoutMs, keys);
    return read_codes(keys);
}

Codes from_script(const std::string& name)
{
    KeyScriptResult r = parse_key_script(name);
    EXPECT_EQ(r.error, "") << name;
    if (r.keys.size() != 1) return {};
    return read_codes(r.keys[0].code);
}

Codes from_table(BiosCode code) { return code == 0 ? Codes{} : read_codes(code); }

struct Meeting {
    const char* name;      // as a key script writes it
    const char* sequence;  // as an xterm sends the key alone
    int reader_code;       // the reader's constant for it, or -1 where it has none
};

TEST(BiosKeys, ScriptNamesTerminalKeysAndTheReadersCodesAgree)
{
    // clang-format off
    const Meeting cases[] = {
        // name        sequence        reader's code
        {"Esc",        "\x1b",         kKeyEsc},
        {"Enter",      "\r",           kKeyEnter},
        {"Space",      " ",            -1},
        {"Tab",        "\t",           -1},
        {"Backspace",  "\x7f",         -1},
        {"F1",         "\x1bOP",       kScanF1},
        {"F4",         "\x1bOS",       -1},
        {"F5",         "\x1b[15~",     -1},
        {"F10",        "\x1b[21~",     -1},
        {"F11",        "\x1b[23~",     -1},
        {"F12",        "\x1b[24~",     -1},
        {"Home",       "\x1b[H",       kScanHome},
        {"Up",         "\x1b[A",       kScanUp},
        {"PgUp",       "\x1b[5~",      kScanPgUp},
        {"Left",       "\x1b[D",       kScanLeft},
        {"Right",      "\x1b[C",       kScanRight},
        {"End",        "\x1b[F",       kScanEnd},
        {"Down",       "\x1b[B",       kScanDown},
        {"PgDn",       "\x1b[6~",      kScanPgDn},
        {"Ins",        "\x1b[2~",      -1},
        {"Del",        "\x1b[3~",      -1},
    };
    // clang-format on
    for (const Meeting& c : cases) {
        SCOPED_TRACE(c.name);
        const BiosKey* key = bios_key_named(c.name);
        ASSERT_NE(key, nullptr);
        Codes want = from_table(key->plain);
        EXPECT_EQ(from_script(c.name), want);
        EXPECT_EQ(from_terminal(c.sequence), want);
        if (c.reader_code >= 0) {
            EXPECT_EQ(want.back(), c.reader_code);
        }
    }
}

struct Held {
    const char* name;
    const char* sequence;  // xterm's form with the modifiers, or Esc before the key for Alt; "" NUL
    bool shift, ctrl, alt;
};

TEST(BiosKeys, ATerminalsModifiersPickTheTablesColumn)
{
    const Held cases[] = {
        // name     sequence            shift  ctrl   alt
        {"F2", "\x1b[1;2Q", true, false, false},  // (Shift+F1 and Ctrl+F1 are F1 itself)
        {"F2", "\x1b[1;5Q", false, true, false},
        {"F1", "\x1b[1;3P", false, false, true},
        {"F12", "\x1b[24;2~", true, false, false},
        {"Up", "\x1b[1;5A", false, true, false},
        {"PgDn", "\x1b[6;3~", false, false, true},
        {"Del", "\x1b[3;5~", false, true, false},
        {"Tab", "\x1b[Z", true, false, false},
        {"Tab", "\x1b\t", false, false, true},
        {"Enter", "\x1b\r", false, false, true},
        {"Esc", "\x1b\x1b", false, false, true},
        {"q", "\x1bq", false, false, true},
        {"q", "\x1bQ", false, false, true},
        {"2", "", false, true, false},  // Ctrl+@: a NUL byte
        {"1",
         "\x1b"
         "1",
         false, false, true},
    };
    for (const Held& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.shift ? " shift" : "") + (c.ctrl ? " ctrl" : "") +
                     (c.alt ? " alt" : ""));
        const BiosKey* key = bios_key_named(c.name);
        ASSERT_NE(key, nullptr);
        std::string bytes = c.sequence[0] ? std::string(c.sequence) : std::string(1, '\0');
        EXPECT_EQ(from_terminal(bytes), from_table(bios_code(*key, c.shift, c.ctrl, c.alt)));
    }
}

TEST(BiosKeys, KeysAreFoundByNameAndCode)
{
    EXPECT_EQ(bios_key_named("pgup")->scan, 0x49);
    EXPECT_EQ(bios_key_named("Enter"), bios_key_by_code(13));
    EXPECT_EQ(bios_key_named("a"), bios_key_by_code('a'));
    EXPECT_EQ(bios_key_named("A"), nullptr);  // a character key is named by its own character
    EXPECT_EQ(bios_key_named("NoSuchKey"), nullptr);
    EXPECT_EQ(bios_code(*bios_key_named("3"), false, true, false), 0);  // Ctrl+3: the BIOS gives nothing
}

}  // namespace
}  // namespace platform
