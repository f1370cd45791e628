/*
 * Holds the constant data behind the header band: where things go for each brand, and what they
 * say. The two tables run in parallel, so row n of both must describe the same brand. Each text
 * that a layout places has its string in the matching row; the title is the exception, as it comes
 * from the code that draws the band.
 */
#include "app/brands.h"

namespace varnik::app {

namespace {
constexpr Role T = Role::Title, F = Role::Firm, P = Role::Telephone, A = Role::Address,
               W = Role::Web;
} // namespace

// A row reads: header colour, logo top, logo left, style, line count, then the lines as role,
// left, top, point size. Row 5 puts the logo at top 6, left 325, and draws four lines in style 3.
// The count may not exceed the four places of the array; places left out become zeroed Title
// entries, which the count keeps from being drawn.
const BrandLayout brandLayouts[BrandCount] = {
    {0xFFFFFF, 5, 800, 2, 1, {{{T, 280, 20, 22}}}},
    {0xFFFFFF, 5, 646, 1, 3, {{{T, 280, 20, 22}, {F, 15, 13, 14}, {P, 15, 32, 14}}}},
    {0xFFFFFF,
     5,
     705,
     2,
     4,
     {{{T, 280, 20, 22}, {A, 15, 21, 14}, {P, 15, 37, 14}, {F, 15, 5, 14}}}},
    {0xFFFFFF, 6, 572, 1, 1, {{{T, 20, 16, 25}}}},
    {0xFFFFFF, 6, 636, 1, 1, {{{T, 20, 16, 25}}}},
    {0x0080FF,
     6,
     325,
     3,
     4,
     {{{T, 323, 30, 18}, {F, 15, 5, 12}, {P, 15, 20, 12}, {W, 15, 35, 12}}}},
    {0xFFFFFF,
     6,
     599,
     2,
     4,
     {{{T, 340, 20, 22}, {A, 15, 20, 14}, {P, 15, 35, 14}, {F, 15, 5, 14}}}},
    {0xFFFFFF, 5, 649, 1, 3, {{{T, 280, 20, 22}, {F, 15, 13, 14}, {P, 15, 32, 14}}}},
    {0xFFFFFF, 5, 594, 1, 3, {{{T, 280, 20, 22}, {F, 15, 13, 14}, {P, 15, 32, 14}}}},
    {0xFFFFFF, 2, 7, 3, 1, {{{T, 280, 20, 22}}}},
    {0xFFFFFF, 6, 640, 1, 1, {{{T, 20, 16, 25}}}},
    {0xFFFFFF, 6, 640, 1, 1, {{{T, 20, 16, 25}}}},
    {0xFFFFFF, 6, 595, 1, 1, {{{T, 20, 16, 25}}}},
};

// Our own placeholders for the partner brands; a partner build replaces them.
const BrandTexts brandTexts[BrandCount] = {
    {"", "", "", "", nullptr},
    {"Partner One", "Tel. +00 100 000-0", "", "", "brand01.bmp"},
    {"Partner Two", "Tel. +00 200 000-0", "1 Example Road, Sampletown", "", "brand02.bmp"},
    {"", "", "", "", "brand03.bmp"},
    {"", "", "", "", "brand04.bmp"},
    {"Partner Five", "Tel. +00 500 000-0", "", "www.partner-five.example", "brand05.bmp"},
    {"Partner Six", "Tel. +00 600 000-0", "6 Example Road, Sampletown", "", "brand06.bmp"},
    {"Partner Seven", "Tel. +00 700 000-0", "", "", "brand07.bmp"},
    {"Partner Eight", "Tel. +00 800 000-0", "", "", "brand08.bmp"},
    {"", "", "", "", "brand09.bmp"},
    {"", "", "", "", "brand10.bmp"},
    {"", "", "", "", "brand11.bmp"},
    {"", "", "", "", "headlogo.bmp"},
};

} // namespace varnik::app
