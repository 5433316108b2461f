// Placeholder screens still waiting for their art.
#include "backdrops.h"
#include "screens.h"


namespace {

// Block letters, 7 pixels high and 6 wide; '#' is ink.
struct Letter {
    char ch;
    const char* rows[7];
};
static const Letter kFont[] = {
    {'Q', {" #### ", "##  ##", "##  ##", "##  ##", "## ###", "##  ##", " ### #"}},
    {'U', {"##  ##", "##  ##", "##  ##", "##  ##", "##  ##", "##  ##", " #### "}},
    {'O', {" #### ", "##  ##", "##  ##", "##  ##", "##  ##", "##  ##", " #### "}},
    {'R', {"##### ", "##  ##", "##  ##", "##### ", "## ## ", "##  ##", "##  ##"}},
    {'V', {"##  ##", "##  ##", "##  ##", "##  ##", " #### ", " #### ", "  ##  "}},
    {'M', {"##  ##", "######", "######", "##  ##", "##  ##", "##  ##", "##  ##"}},
    {'E', {"######", "##    ", "##    ", "##### ", "##    ", "##    ", "######"}},
    {'B', {"##### ", "##  ##", "##  ##", "##### ", "##  ##", "##  ##", "##### "}},
    {'S', {" #####", "##    ", "##    ", " #### ", "    ##", "    ##", "##### "}},
};

const Letter* find_letter(char c)
{
    for (const Letter& l : kFont)
        if (l.ch == c) return &l;
    return nullptr;
}

// Draws a word in half-block pixels: two pixel rows per text row, so 7 rows of pixels take
// 4 text rows.  Ink is drawn in a vertical gradient of colours, with a shadow to the right.
void block_word(Screen& s, int row, int col, const char* word, const std::uint8_t* ramp, std::uint8_t shadow,
                int gap = 1)
{
    const int kH = 8;  // 7 pixel rows plus a blank one below
    int x = col;
    for (int i = 0; word[i]; ++i) {
        const Letter* l = find_letter(word[i]);
        if (!l) {
            x += 4;
            continue;
        }
        for (int tr = 0; tr < kH / 2; ++tr) {
            for (int px = 0; px < 6; ++px) {
                int py0 = tr * 2, py1 = tr * 2 + 1;
                bool top = py0 < 7 && l->rows[py0][px] == '#';
                bool bot = py1 < 7 && l->rows[py1][px] == '#';
                std::uint8_t fg = ramp[tr];
                if (top && bot)
                    s.put(row + tr, x + px, 0xDB, fg);
                else if (top)
                    s.put(row + tr, x + px, 0xDF, fg);
                else if (bot)
                    s.put(row + tr, x + px, 0xDC, fg);
                else {
                    // Shadow where the pixel to the left has ink.
                    bool lt = px > 0 && py0 < 7 && l->rows[py0][px - 1] == '#';
                    bool lb = px > 0 && py1 < 7 && l->rows[py1][px - 1] == '#';
                    if (lt || lb) s.put(row + tr, x + px, 0xB0, shadow);
                }
            }
        }
        x += 6 + gap;
    }
}

int word_width(const char* word, int gap = 1)
{
    int w = 0;
    for (int i = 0; word[i]; ++i) w += find_letter(word[i]) ? 6 + gap : 4;
    return w - gap;
}

}  // namespace

Screen header()
{
    Screen s(12);
    for (int r = 0; r < 11; ++r)
        for (int c = 0; c < 80; ++c) {
            static const std::uint8_t kShades[3] = {0xB0, 0xB1, 0xB2};
            int d = (c + r * 2) % 12;
            if (r < 2 || r > 8) s.put(r, c, kShades[d % 3], r < 2 ? 0x05 : 0x01);
        }
    static const std::uint8_t kRamp[4] = {0x0F, 0x0D, 0x05, 0x05};
    block_word(s, 3, 4, "QUORV", kRamp, 0x08);
    s.text(4, 48, "issue 7", 0x0D);
    s.text(5, 48, "june 1996", 0x07);
    s.text(6, 48, "arrows  pgup  pgdn  esc", 0x08);
    // Row 12: the rule that closes the header, lower half blocks in greys with a few gaps.
    static const std::uint8_t kRule[3] = {0x08, 0x07, 0x0F};
    for (int c = 0; c < 80; ++c) {
        bool gap = c == 3 || c == 6 || c == 73 || c == 76;
        int shade = c < 10 ? 0 : c < 20 ? 1 : c < 60 ? 2 : c < 70 ? 1 : 0;
        s.put(11, c, gap ? 0x20 : 0xDC, gap ? 0x07 : kRule[shade]);
    }
    return s;
}

