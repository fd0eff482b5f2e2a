/*
 * Makes a P-256 key and a certificate signed with it, and stores both as PEM. A complete pair is
 * left alone; if either file is missing, both are made anew. Failures caught by Check become
 * exceptions that end the work before the next step.
 */
#include "server/certificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace vellumar::server {

namespace fs = std::filesystem;

namespace {

constexpr long kValidSeconds = 10L * 365 * 24 * 3600;

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("cannot make the certificate: ") + what);
}

void AddExtension(X509* cert, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is both issuer and subject, as it signs itself.
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    Check(extension != nullptr, "extension");
    // The certificate takes its own copy (-1 appends it), so this one must still be freed.
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

// Written to a temporary file and renamed, with the given mode from the start.
void WritePem(const fs::path& path, mode_t mode, const std::function<int(FILE*)>& write) {
    const fs::path temporary = path.string() + ".tmp";
    // fopen asks for 0666, so for mode 0600 the mask 0177 leaves 0600. The mask belongs to the
    // whole process and is put back right after opening.
    const mode_t old = umask(0777 & ~mode);
    std::unique_ptr<FILE, FileCloser> file(std::fopen(temporary.c_str(), "wb"));
    umask(old);
    Check(file != nullptr, "cannot write a file");
    Check(write(file.get()) == 1, "cannot write PEM");
    // Closing flushes the buffered bytes before the file gets its final name.
    file.reset();
    fs::rename(temporary, path);
}

} // namespace

void EnsureCertificate(const fs::path& folder) {
    const fs::path certPath = folder / kCertificateFile;
    const fs::path keyPath = folder / kKeyFile;
    if (fs::exists(certPath) && fs::exists(keyPath)) return;

    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    Check(key != nullptr, "key");
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    Check(cert != nullptr, "certificate");
    // Versions count from zero: 2 means X.509 v3, which extensions need.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), static_cast<long>(time(nullptr)));
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), kValidSeconds);
    X509_set_pubkey(cert.get(), key.get());
    char host[256] = "localhost";
    // The last byte stays zero, so a cut-off name is still terminated.
    gethostname(host, sizeof host - 1);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(host), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("vellumar-server"), -1, -1,
                               0);
    X509_set_issuer_name(cert.get(), name);
    AddExtension(cert.get(), NID_subject_alt_name,
                 std::string("DNS:localhost,IP:127.0.0.1,IP:::1,DNS:") + host);
    AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    // Signing comes last because the signature covers all fields set above; it returns the
    // signature's length, not 1.
    Check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signing");

    // The key goes first: in an empty folder, a failure before the certificate is in place leaves
    // the pair incomplete, and the next call makes both again.
    WritePem(keyPath, 0600, [&key](FILE* file) {
        return PEM_write_PrivateKey(file, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    WritePem(certPath, 0644, [&cert](FILE* file) { return PEM_write_X509(file, cert.get()); });
}

} // namespace vellumar::server
