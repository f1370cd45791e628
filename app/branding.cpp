/*
 * Draws the header band on the main panel. ShowLogo uses one brand number to index two tables, the
 * layout and the texts, first adjusting the background and logo controls and then adding one new
 * text control per layout line. The three ShowInfoText variants differ only in the colours they
 * pass on. The ids of the added controls are not kept, so each call adds new ones.
 */
#include "app/branding.h"

#include "app/brands.h"
#include "panel/globals.h"
#include "panel/ids.h"
#include "rte/panel.h"

namespace varnik::app {

using namespace rte;
namespace id = panel::id;

namespace {

constexpr const char Title[] = "VARNIK-Scope V1.0";

const char *LineText(const BrandTexts &texts, Role role) {
    switch (role) {
    case Role::Title: return Title;
    case Role::Firm: return texts.firm;
    case Role::Telephone: return texts.telephone;
    case Role::Address: return texts.address;
    case Role::Web: return texts.web;
    }
    // Reached only by a value outside the enumerators, since every Role returns above.
    return "";
}

void ShowInfoText(const char *text, int left, int top, int pointSize, int textBg, int textColor) {
    // NewCtrl takes top before left, the reverse of this function's own parameters.
    const int ctrl = NewCtrl(panel::panel, CtrlTextMsg, "", top, left);
    SetCtrlAttribute(panel::panel, ctrl, AttrTextFont, "NIApp");
    SetCtrlAttribute(panel::panel, ctrl, AttrTextBgColor, textBg);
    SetCtrlAttribute(panel::panel, ctrl, AttrTextColor, textColor);
    SetCtrlAttribute(panel::panel, ctrl, AttrTextPointSize, pointSize);
    SetCtrlVal(panel::panel, ctrl, text);
}

} // namespace

void ShowInfoText1(const char *text, int left, int top, int pointSize) {
    ShowInfoText(text, left, top, pointSize, 0xFFFFFF, 0x808080);
}

void ShowInfoText2(const char *text, int left, int top, int pointSize) {
    ShowInfoText(text, left, top, pointSize, 0xFFFFFF, 0x000000);
}

void ShowInfoText3(const char *text, int left, int top, int pointSize) {
    ShowInfoText(text, left, top, pointSize, Transparent, 0xFFFFFF);
}

void ShowLogo(int brand) {
    // A brand outside 0 to 12 leaves the band as it was.
    if (brand < 0 || brand >= BrandCount) return;
    const BrandLayout &layout = brandLayouts[brand];
    const BrandTexts &texts = brandTexts[brand];
    SetCtrlAttribute(panel::panel, id::HeaderBackground, AttrColor, layout.headerColor);
    SetCtrlAttribute(panel::panel, id::LogoPicture, AttrTop, layout.logoTop);
    SetCtrlAttribute(panel::panel, id::LogoPicture, AttrLeft, layout.logoLeft);
    // Brand 0 has no logo, so the picture control keeps what it already shows.
    if (texts.logo) DisplayImageFile(panel::panel, id::LogoPicture, texts.logo);
    static constexpr void (*styles[])(const char *, int, int, int) = {ShowInfoText1, ShowInfoText2,
                                                                      ShowInfoText3};
    for (int i = 0; i < layout.lineCount; ++i) {
        const TextLine &line = layout.lines[i];
        // Styles count from 1 and the table from 0, so a layout's style must stay within 1 to 3.
        // Brand 12 has style 1 and so calls ShowInfoText1 with the title, left 20, top 16, 25
        // points.
        styles[layout.style - 1](LineText(texts, line.role), line.left, line.top, line.pointSize);
    }
}

} // namespace varnik::app
