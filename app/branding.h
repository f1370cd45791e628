// The header band: logo, title and brand lines.
#pragma once

namespace varnik::app {

void ShowLogo(int brand);
void ShowInfoText1(const char *text, int left, int top, int pointSize);
void ShowInfoText2(const char *text, int left, int top, int pointSize);
void ShowInfoText3(const char *text, int left, int top, int pointSize);

} // namespace varnik::app
