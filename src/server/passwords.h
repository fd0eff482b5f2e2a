// Passwords, secret answers and reset tokens are kept only as argon2id hashes.
#pragma once

#include <string>
#include <string_view>

namespace vellumar::server {

enum class HashCost { Interactive, Minimum }; // Minimum only for tests and benchmarks

// Initialises libsodium; false when it cannot be used.
bool InitPasswords();
std::string HashPassword(std::string_view password, HashCost cost);
bool VerifyPassword(const std::string& hash, std::string_view password);
// A random token for a password reset, as text.
std::string NewResetToken();

} // namespace vellumar::server
