// The server's TLS certificate and key: files in its data folder, made on the first start
// when absent (a self-signed certificate for this host; an operator may put a real one there).
#pragma once

#include <filesystem>

namespace vellumar::server {

inline constexpr char kCertificateFile[] = "server.crt";
inline constexpr char kKeyFile[] = "server.key";

// Makes both files in `folder` unless both exist; the key is readable by its owner only.
// Throws std::runtime_error when they cannot be made.
void EnsureCertificate(const std::filesystem::path& folder);

} // namespace vellumar::server
