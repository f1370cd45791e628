/*
 * Turns an index into the parameter image into text: a setting's name, or a table cell's row and
 * column. Indexes outside the image and the spare words give an empty string.
 */
#include "link/word_names.h"

#include "link/protocol.h"

namespace varnik::link {

namespace {

const char *const settingNames[SettingWords] = {"power",  "pmod",     "average", "evalmode", "hold",
                                                "intlim", "maxcolno", "outmode", "trigger"};
const char *const columnNames[TableColumns] = {"X", "Y", "CTO", "INT", "ITO"};

} // namespace

std::string WordName(int word) {
    if (word < 0 || word >= ImageWords) return {};
    if (word < SettingWords) return settingNames[word];
    if (word < TableWord) return {};
    // Rows count from 0: cell 13 is row 13 / 5 = 2, column 13 % 5 = 3, so "row 2 INT".
    const int cell = word - TableWord;
    return "row " + std::to_string(cell / TableColumns) + " " + columnNames[cell % TableColumns];
}

} // namespace varnik::link
