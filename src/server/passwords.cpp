/*
 * Hashes and checks passwords with libsodium's argon2id functions and makes random hex tokens, all
 * after InitPasswords has succeeded.
 */
#include "server/passwords.h"

#include <sodium.h>

#include <stdexcept>

namespace vellumar::server {

bool InitPasswords() {
    // A repeated call gets 1, not 0, and still counts as success.
    return sodium_init() >= 0;
}

std::string HashPassword(std::string_view password, HashCost cost) {
    char hash[crypto_pwhash_STRBYTES];
    const bool minimum = cost == HashCost::Minimum;
    if (crypto_pwhash_str_alg(
            hash, password.data(), password.size(),
            minimum ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
            minimum ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE,
            crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("out of memory hashing a password");
    }
    // The text carries its own salt and cost, so VerifyPassword needs neither and hashes of both
    // costs stay valid.
    return hash;
}

bool VerifyPassword(const std::string& hash, std::string_view password) {
    if (hash.empty()) return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string NewResetToken() {
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    // Two digits a byte and the closing zero: 16 bytes need 33 characters.
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return hex;
}

} // namespace vellumar::server
