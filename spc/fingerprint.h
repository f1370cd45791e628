// The parameter set a baseline was made with, as far as it changes what the
// sensor reports: the settings power, pmod (the transmitter's light), average
// (the scans a reading averages), evalmode, intlim, maxcolno and trigger (how
// and when C-No is evaluated), and the whole teach table. hold and outmode
// act on the digital outputs only, and the spare words on nothing the sensor
// reports; a change of them leaves a baseline valid.
#pragma once

#include "link/image_diff.h"
#include "link/protocol.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace varnik::spc {

// Whether the word of the image is part of the fingerprint.
bool Fingerprinted(int word);

struct Fingerprint {
    // The image's fingerprinted words; the others 0.
    std::array<uint16_t, link::ImageWords> words{};

    // 16 hex digits of the SHA-256 of the fingerprinted words: two sets with
    // the same digest report alike.
    std::string Digest() const;
    bool operator==(const Fingerprint &) const = default;
};

Fingerprint TakeFingerprint(const uint16_t *image);

// The fingerprinted words in which `image` differs from the fingerprint,
// the fingerprint's value first ("27 row 2 CTO: 150 → 180" by
// link::DiffLine); none when the image reports as the fingerprint's set did.
std::vector<link::WordDiff> ChangedWords(const Fingerprint &fingerprint, const uint16_t *image);

} // namespace varnik::spc
