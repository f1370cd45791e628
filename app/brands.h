// The thirteen brand layouts of the header band.
#pragma once

#include <array>

namespace varnik::app {

enum class Role { Title, Firm, Telephone, Address, Web };

struct TextLine {
    Role role;
    int left, top, pointSize;
};

// What a brand says about itself, beside the product title.
struct BrandTexts {
    const char *firm, *telephone, *address, *web;
    const char *logo; // bare file name, or null for none
};

struct BrandLayout {
    int headerColor;
    int logoTop, logoLeft;
    int style; // 1, 2 or 3: ShowInfoText1 to ShowInfoText3
    int lineCount;
    std::array<TextLine, 4> lines;
};

inline constexpr int BrandCount = 13;
extern const BrandLayout brandLayouts[BrandCount];
extern const BrandTexts brandTexts[BrandCount];

} // namespace varnik::app
