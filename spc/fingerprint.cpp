/*
 * Reduces a parameter image to the words that Fingerprinted picks, to be kept, hashed or compared.
 * Taking, digesting and comparing all ask that one function, so changing its choice also changes
 * the digests of unchanged images.
 */
#include "spc/fingerprint.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace varnik::spc {

namespace {

constexpr int HoldWord = 4, OutmodeWord = 7;
constexpr int DigestDigits = 16;

} // namespace

bool Fingerprinted(int word) {
    if (word < 0 || word >= link::ImageWords) return false;
    if (word >= link::TableWord) return true;
    // Reached only below the teach table; words between the settings and the table are left out.
    return word < link::SettingWords && word != HoldWord && word != OutmodeWord;
}

std::string Fingerprint::Digest() const {
    QByteArray bytes;
    for (int word = 0; word < link::ImageWords; ++word) {
        if (!Fingerprinted(word)) continue;
        // High byte first, whatever the machine's byte order, so equal words give equal digests
        // everywhere.
        bytes.append(static_cast<char>(words[word] >> 8));
        bytes.append(static_cast<char>(words[word] & 0xFF));
    }
    const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    return hash.left(DigestDigits).toStdString();
}

Fingerprint TakeFingerprint(const uint16_t *image) {
    Fingerprint f;
    for (int word = 0; word < link::ImageWords; ++word)
        if (Fingerprinted(word)) f.words[word] = image[word];
    return f;
}

std::vector<link::WordDiff> ChangedWords(const Fingerprint &fingerprint, const uint16_t *image) {
    std::vector<link::WordDiff> changed;
    for (const link::WordDiff &d : link::DiffImages(fingerprint.words.data(), image))
        if (Fingerprinted(d.word)) changed.push_back(d);
    return changed;
}

} // namespace varnik::spc
