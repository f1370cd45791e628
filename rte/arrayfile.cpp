/*
 * Reads and writes arrays of 16-bit numbers as text. On reading, ParseNumbers splits the stream
 * into tokens, CheckToken judges them, and the values gather in a vector that reaches the caller's
 * array only once the whole file has passed. A fault travels up as a text, empty meaning none,
 * until Fail turns it into the error code. Writing builds the whole text in memory before
 * ReplaceFile gets it.
 */
#include "rte/arrayfile.h"

#include "rte/file_write.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace varnik::rte {

namespace {

constexpr unsigned long MaxValue = 65535;
constexpr size_t ShownTokenChars = 20;
constexpr size_t MaxTokenChars = 32; // longer runs are no 16-bit number

// A null error pointer is allowed; the text is then dropped.
int Fail(std::string *error, std::string what) {
    if (error) *error = std::move(what);
    return ErrArrayFile;
}

// A token as the operator can read it in a message.
std::string Shown(const std::string &token) {
    std::string shown = token.substr(0, ShownTokenChars);
    // Replaces byte by byte, so a UTF-8 letter of two bytes shows as two question marks.
    std::replace_if(
        shown.begin(), shown.end(), [](char c) { return c < ' ' || c > '~'; }, '?');
    return '"' + shown + (token.size() > ShownTokenChars ? "...\"" : "\"");
}

// Checks one token; empty when it is a number that fits, else what is wrong.
std::string CheckToken(const std::string &token, int line, uint16_t *value) {
    const std::string where = "line " + std::to_string(line) + ": ";
    if (!std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return where + Shown(token) + " is not an unsigned decimal number";
    // Leading zeros go first, so 00042 is judged as 42; a token of zeros alone becomes a single 0.
    const auto digits = token.find_first_not_of('0');
    const std::string significant = digits == std::string::npos ? "0" : token.substr(digits);
    // At most five digits reach stoul, so it cannot overflow: 123456 is refused by its length,
    // 65536 by its value.
    if (significant.size() > 5 || std::stoul(significant) > MaxValue)
        return where + Shown(token) + " is larger than 65535";
    *value = static_cast<uint16_t>(std::stoul(significant));
    return {};
}

bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == '\n';
}

// Splits the text into numbers; stops at the first fault or after one value
// more than `count`.
std::string ParseNumbers(std::istream &in, int count, std::vector<uint16_t> *values) {
    std::string token;
    int line = 1, tokenLine = 1;
    // Ends the current token; with none begun it does nothing, so runs of separators are harmless.
    // The count is tested before the number: with a count of 2, the x in "1 2 x" is told as one
    // number too many, not as a bad number.
    const auto finishToken = [&]() -> std::string {
        if (token.empty()) return {};
        if (static_cast<int>(values->size()) == count)
            return "line " + std::to_string(tokenLine) + ": more than " + std::to_string(count) +
                   " numbers";
        uint16_t v = 0;
        std::string fault = CheckToken(token, tokenLine, &v);
        values->push_back(v);
        token.clear();
        return fault;
    };
    char c = 0;
    while (in.get(c)) {
        if (c == '\r') {
            // At the end of the file peek gives no line feed either, so a lone carriage return as
            // the last byte is refused too.
            if (in.peek() != '\n')
                return "line " + std::to_string(line) + ": carriage return without line feed";
            continue; // the line feed follows
        }
        if (!IsSeparator(c)) {
            if (token.empty()) tokenLine = line;
            token += c;
            // Keeps a file without separators from piling up in memory. Leading zeros count here,
            // so 33 zeros are refused although their value would fit.
            if (token.size() > MaxTokenChars)
                return "line " + std::to_string(tokenLine) + ": " + Shown(token) +
                       " is not a number from 0 to 65535";
            continue;
        }
        if (std::string fault = finishToken(); !fault.empty()) return fault;
        line += c == '\n';
    }
    // The last number needs no separator after it.
    if (std::string fault = finishToken(); !fault.empty()) return fault;
    if (in.bad()) return "cannot read the file";
    if (values->empty()) return "the file holds no numbers";
    if (static_cast<int>(values->size()) < count)
        return "the file holds only " + std::to_string(values->size()) + " of " +
               std::to_string(count) + " numbers";
    return {};
}

} // namespace

int FileToArray(const char *fileName, uint16_t *array, int count, std::string *error) {
    std::error_code ec;
    // On Linux a folder can be opened for reading and fails only later, so it is told apart before
    // the open.
    if (std::filesystem::is_directory(fileName, ec)) return Fail(error, "this is a folder");
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return Fail(error, std::string("cannot open the file: ") + std::strerror(errno));
    std::vector<uint16_t> values;
    if (std::string fault = ParseNumbers(in, count, &values); !fault.empty())
        return Fail(error, std::move(fault));
    std::copy(values.begin(), values.end(), array);
    return 0;
}

std::string ArrayToText(const uint16_t *array, int count, int fieldWidth) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        const std::string value = std::to_string(array[i]);
        // A value wider than the field gets no padding and is not cut: in a width of 3, 7 gets two
        // blanks and 65535 none.
        text += std::string(std::max(fieldWidth - static_cast<int>(value.size()), 0), ' ');
        text += value + '\n';
    }
    return text;
}

int ArrayToFile(const char *fileName, const uint16_t *array, int count, int fieldWidth,
                std::string *error) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(fileName, ec);
    // A name not yet in use passes and becomes a new file.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return Fail(error, "this is not a regular file");
    if (const int fault = ReplaceFile(fileName, ArrayToText(array, count, fieldWidth)); fault != 0)
        return Fail(error, std::string("cannot write the file: ") + std::strerror(fault));
    return 0;
}

} // namespace varnik::rte
