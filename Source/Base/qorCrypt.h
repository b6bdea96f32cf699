#ifndef qorCrypt_h
#define qorCrypt_h

#include <cstddef>
#include <functional>
#include <string>

/**
  Fingerprints and pass-phrase encryption. Checksums are MD5 digests written as 32 upper-case
  hexadecimal digits. Encrypted data is password-based DES-EDE2 in CBC mode with an HMAC-SHA1
  authentication code, the format existing item files and user files are written in. Results
  are appended to `out`; on failure `out` is left as it was. Nothing here throws, and every
  function can run on any thread.
*/

/** MD5 of the file's bytes. False (and a log line) when the file cannot be read. */
bool qorCalculateFileChecksum(const char *fileName, std::string &out);
/** MD5 of `length` bytes (zero bytes included). False (and a log line) on failure. */
bool qorCalculateStringChecksum(const char *bytes, std::size_t length, std::string &out);

/** Encrypts the bytes into the file, created or replaced. */
bool qorEncryptToFile(const char *bytes,
                      std::size_t length,
                      const char *fileName,
                      const char *passPhrase);
/** Decrypts and verifies the file; false for an unreadable file, a wrong pass phrase or
    altered data. */
bool qorDecryptFile(const char *fileName, std::string &out, const char *passPhrase);
/** Encrypts the text (up to its terminator) and appends it as Base64 lines of 72 characters,
    each ended by a line feed. */
bool qorEncryptToBase64String(const char *text, std::string &out, const char *passPhrase);
/** The same for `length` bytes, zero bytes included (binary data files). */
bool qorEncryptToBase64String(const char *bytes, std::size_t length, std::string &out,
                              const char *passPhrase);
/** Decodes Base64 (characters outside the alphabet are skipped), decrypts and verifies. */
bool qorDecryptFromBase64String(const char *base64, std::string &out, const char *passPhrase);
/**
  The same for Base64 text that `read` hands over piece by piece (it fills the buffer it is
  given and answers the bytes put there, 0 at the end), so the text is never held whole.
*/
bool qorDecryptFromBase64Reader(const std::function<std::size_t(char *, std::size_t)> &read,
                                std::string &out,
                                const char *passPhrase);

/** The same with the default pass phrase, the configuration value "DefaultPassPhrase". */
bool qorDefaultEncryptToFile(const char *bytes, std::size_t length, const char *fileName);
bool qorDefaultDecryptFile(const char *fileName, std::string &out);
bool qorDefaultEncryptToBase64String(const char *text, std::string &out);
bool qorDefaultEncryptToBase64String(const char *bytes, std::size_t length, std::string &out);
bool qorDefaultDecryptFromBase64String(const char *base64, std::string &out);
bool qorDefaultDecryptFromBase64Reader(const std::function<std::size_t(char *, std::size_t)> &read,
                                       std::string &out);

#endif
