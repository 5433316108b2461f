// SPDX-License-Identifier: BSD-2-Clause
// SAUCE: any end of a file is read as a record or as none, its content never longer than the
// file; a record read is written and read again to the same fields.
#include <cstdint>
#include <vector>

#include "formats/sauce.h"
#include "fuzz/check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    formats::SauceRead r = formats::read_sauce({data, size});
    FUZZ_CHECK(r.content_length <= size);
    for (const std::string& d : r.doubts) check_printable(d);
    if (!r.present) return 0;
    const formats::Sauce& s = r.sauce;
    FUZZ_CHECK(s.comments.size() <= 255);
    FUZZ_CHECK(s.title.size() <= 35 && s.author.size() <= 20 && s.group.size() <= 20 && s.font.size() <= 22);
    FUZZ_CHECK(s.letter_spacing() == 0 || s.letter_spacing() == 8 || s.letter_spacing() == 9);

    std::vector<std::uint8_t> again(data, data + r.content_length);
    std::vector<std::uint8_t> record = formats::write_sauce(s, static_cast<std::uint32_t>(r.content_length));
    again.insert(again.end(), record.begin(), record.end());
    formats::SauceRead back = formats::read_sauce(again);
    FUZZ_CHECK(back.present);
    FUZZ_CHECK(back.content_length == r.content_length);
    FUZZ_CHECK(back.sauce.title == s.title && back.sauce.author == s.author && back.sauce.group == s.group);
    FUZZ_CHECK(back.sauce.flags == s.flags && back.sauce.data_type == s.data_type);
    FUZZ_CHECK(back.sauce.comments.size() == s.comments.size());
    return 0;
}
