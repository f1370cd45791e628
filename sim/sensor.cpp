/*
 * Imitates a colour sensor: Answer decodes a request frame and stores its image, sends back an
 * image or the identification, or reports a measurement. A measurement comes from the queued rows
 * first, then from the replayed ones, and only without either from Measure. Measure scales a fixed
 * target by the power in ram, adds wander and noise, turns the channels into a point with Reading,
 * applies the drift plan and picks the colour number last. Orders write ram and eeprom separately;
 * ram is copied from eeprom only at construction and when UseEepromFile loads a file.
 */
#include "sim/sensor.h"

#include "rte/file_write.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>

namespace varnik::sim {

namespace {

using link::Order;
using link::TableRows;
constexpr int RowWords = link::TableColumns;

// The target at full power, and how far it drifts and scatters.
constexpr double TargetRGB[3] = {1500, 2200, 1100};
// A 5 % sine, noise with a standard deviation of 0.5 % of the level, and 0.01 radians a sample:
// one cycle takes about 628 samples.
constexpr double DriftShare = 0.05, NoiseShare = 0.005, DriftStep = 0.01;

// High byte first, as Answer decodes the request: 500 goes out as 1, 244.
void PutWord(std::vector<uint8_t> &out, uint16_t w) {
    out.push_back(static_cast<uint8_t>(w >> 8));
    out.push_back(static_cast<uint8_t>(w & 0xFF));
}

std::vector<uint8_t> ImageReply(const Image &image) {
    std::vector<uint8_t> out;
    for (uint16_t w : image)
        PutWord(out, w);
    return out;
}

std::vector<uint8_t> IdentReply(const std::string &ident) {
    std::vector<uint8_t> out;
    // Longer text is cut and shorter text padded with zero words, so the reply's length is fixed.
    // The cast keeps a character above 127 from spreading its sign into the high byte.
    for (int k = 0; k < IdentChars; ++k)
        PutWord(out, k < static_cast<int>(ident.size()) ? static_cast<uint8_t>(ident[k]) : 0);
    return out;
}

// The queue must not be empty. The copy is taken first because pop_front destroys the element.
Measurement PopFront(std::deque<Measurement> &queue) {
    const Measurement m = queue.front();
    queue.pop_front();
    return m;
}

bool LoadImage(const std::string &path, Image *image) {
    std::ifstream in(path);
    Image loaded{};
    for (uint16_t &w : loaded) {
        // Read as a long so that -1 or 65536 is refused instead of wrapping into a word.
        long v = -1;
        if (!(in >> v) || v < 0 || v > 65535) return false;
        w = static_cast<uint16_t>(v);
    }
    std::string rest;
    // One more token after the last word refuses the file; *image is still untouched then.
    if (in >> rest) return false;
    *image = loaded;
    return true;
}

// A store that cannot be kept is lost with the sensor's next start, as on a
// sensor whose EEPROM fails: the reply (none) is the same either way.
void SaveImage(const std::string &path, const Image &image) {
    std::string text;
    for (uint16_t w : image)
        text += std::to_string(w) + '\n';
    rte::ReplaceFile(path, text);
}

} // namespace

// For 1500, 2200, 1100 the sum is 4800: x = 1500 * 4095 / 4800 = 1279, y = 1876, intensity 1600.
// Divisions round down; a dark reading keeps x and y at 0, as there is no sum to divide by.
Measurement Reading(uint16_t red, uint16_t green, uint16_t blue) {
    const uint32_t sum = uint32_t{red} + green + blue;
    Measurement m{red, green, blue, 0, 0, static_cast<uint16_t>(sum / 3), 0};
    if (sum > 0) {
        m.x = static_cast<uint16_t>(red * 4095u / sum);
        m.y = static_cast<uint16_t>(green * 4095u / sum);
    }
    return m;
}

uint16_t Classify(const Image &image, uint16_t x, uint16_t y, uint16_t intensity) {
    if (intensity < image[link::IntlimWord]) return NoColour;
    // The count comes from the image, which a request can set to anything; the cap keeps the row
    // index inside the table.
    const int rows = std::min<int>(image[link::MaxcolnoWord], TableRows);
    for (int r = 0; r < rows; ++r) {
        const uint16_t *row = &image[link::TableWord + RowWords * r];
        // Two squared differences can add up to about 8.6 billion, past 32 bits. Comparing squares
        // avoids a root.
        const int64_t dx = int64_t{x} - row[0], dy = int64_t{y} - row[1], radius = row[2];
        const int64_t di = int64_t{intensity} - row[3];
        if (dx * dx + dy * dy <= radius * radius && std::abs(di) <= row[4])
            return static_cast<uint16_t>(r);
    }
    return NoColour;
}

bool ParseColourSequence(const std::string &text, std::vector<uint16_t> *sequence) {
    std::vector<uint16_t> parsed;
    size_t at = 0;
    // With <= a trailing comma leads to one more, empty item, so "3," is refused, as is an empty
    // text.
    while (at <= text.size()) {
        const size_t comma = std::min(text.find(',', at), text.size());
        const std::string item = text.substr(at, comma - at);
        // At most three digits, so std::stoi below cannot throw.
        if (item.empty() || item.size() > 3 ||
            item.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const int n = std::stoi(item);
        if (n > link::LastColourNo && n != link::NoColourNo) return false;
        parsed.push_back(static_cast<uint16_t>(n));
        at = comma + 1;
    }
    *sequence = std::move(parsed);
    return true;
}

Sensor::Sensor(uint32_t seed) : rng_(seed) {
    eeprom = FactoryImage();
    ram = eeprom;
}

Image Sensor::FactoryImage() {
    Image image{};
    // power, pmod, average, evalmode, hold, intlim, maxcolno, outmode, trigger
    const uint16_t settings[9] = {500, 0, 4, 0, 10, 100, 1, 1, 1};
    std::copy(std::begin(settings), std::end(settings), image.begin());
    // Row 0 holds the target at that power.
    const uint16_t row0[RowWords] = {1279, 1876, 150, 800, 200};
    std::copy(std::begin(row0), std::end(row0), image.begin() + link::TableWord);
    return image;
}

bool Sensor::UseEepromFile(const std::string &path) {
    // Kept even when there is no file yet, so that the first store creates it.
    eepromFile_ = path;
    if (!std::ifstream(path)) return true;
    if (!LoadImage(path, &eeprom)) return false;
    ram = eeprom;
    return true;
}

std::vector<uint8_t> Sensor::Answer(const uint8_t *frame) {
    Image image;
    // The words start at byte 4 and are decoded for every order, so even a read request must be a
    // full frame.
    for (int i = 0; i < ImageWords; ++i)
        image[i] = frame[4 + 2 * i] << 8 | frame[5 + 2 * i];
    switch (static_cast<Order>(frame[3])) {
    case Order::StoreRam: ram = image; return {};
    case Order::StoreEeprom: StoreEeprom(image); return {};
    case Order::ReadRam: return ImageReply(ram);
    case Order::ReadEeprom: return ImageReply(eeprom);
    case Order::Measure: {
        // Queued rows go out exactly as given, without noise, drift plan or a new colour number.
        const Measurement m = queued.empty() ? NextMeasurement() : PopFront(queued);
        std::vector<uint8_t> out;
        for (uint16_t w : {m.red, m.green, m.blue, m.x, m.y, m.intensity, m.colour})
            PutWord(out, w);
        return out;
    }
    case Order::Ident: return IdentReply(ident);
    default: return {};
    }
}

void Sensor::StoreEeprom(const Image &image) {
    eeprom = image;
    // Raised before saving, so the file keeps the altered word too.
    if (eepromFault >= 0 && eepromFault < ImageWords) ++eeprom[eepromFault];
    if (!eepromFile_.empty()) SaveImage(eepromFile_, eeprom);
}

void Sensor::Replay(std::vector<Measurement> rows) {
    replay_ = std::move(rows);
    // NextMeasurement uses the index before wrapping it, so an old one could lie past the end of a
    // shorter list.
    replayNext_ = 0;
}

void Sensor::ReportColours(std::vector<uint16_t> sequence) {
    colours_ = std::move(sequence);
    colourNext_ = 0;
}

// Called for measured rows only; replayed rows keep the colour number they carry.
uint16_t Sensor::ColourOf(const Measurement &m) {
    if (colours_.empty()) return Classify(ram, m.x, m.y, m.intensity);
    const uint16_t colour = colours_[colourNext_];
    colourNext_ = (colourNext_ + 1) % colours_.size();
    return colour;
}

void Sensor::SetDrift(DriftPlan plan, std::function<double()> clock) {
    drift_ = std::move(plan);
    if (!clock) {
        const auto start = std::chrono::steady_clock::now();
        // The start is captured by value because the clock outlives this call.
        clock = [start] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
    }
    clock_ = std::move(clock);
}

void Sensor::Drift(Measurement *m) {
    // Until SetDrift is called the clock is empty, and calling it would throw.
    if (clock_ && !drift_.Empty()) drift_.Apply(m, clock_());
}

Measurement Sensor::NextMeasurement() {
    if (replay_.empty()) return Measure();
    // A copy, so that drift does not pile up in the stored rows from one pass to the next.
    Measurement m = replay_[replayNext_];
    replayNext_ = (replayNext_ + 1) % replay_.size();
    Drift(&m);
    return m;
}

// A rough surface, a shaking mount or a flickering lamp: every channel
// wobbles by the same amount, independently of the others.
void Sensor::AddNoise(uint16_t (&rgb)[3]) {
    if (noise_ <= 0) return;
    std::normal_distribution<double> noise(0, noise_);
    for (uint16_t &channel : rgb)
        channel = static_cast<uint16_t>(std::clamp(std::lround(channel + noise(rng_)), 0L, 4095L));
}

Measurement Sensor::Measure() {
    const double power = std::min<double>(ram[link::PowerWord], 1000) / 1000;
    const double phase = DriftStep * static_cast<double>(samples_++);
    uint16_t rgb[3];
    for (int c = 0; c < 3; ++c) {
        // The channels run 2.1 radians apart, about a third of a cycle, so their shares wander and
        // not just the brightness.
        const double level = TargetRGB[c] * power * (1 + DriftShare * std::sin(phase + 2.1 * c));
        // At power 0 the level is 0; the tiny addend keeps the standard deviation positive, as the
        // distribution requires.
        std::normal_distribution<double> noise(0, NoiseShare * level + 1e-9);
        rgb[c] = static_cast<uint16_t>(std::clamp(std::lround(level + noise(rng_)), 0L, 4095L));
    }
    AddNoise(rgb);
    Measurement m = Reading(rgb[0], rgb[1], rgb[2]);
    // Before ColourOf, so that the colour number is judged on the shifted values.
    Drift(&m);
    m.colour = ColourOf(m);
    return m;
}

} // namespace varnik::sim
