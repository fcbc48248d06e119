/*
 * Produces the material an update test works on: Ed25519 keys and signatures through OpenSSL,
 * archives through libarchive, and a tar header put together by hand. A list of Entry values
 * describes a folder tree once; writeArchive turns it into bytes in memory and writeTree into real
 * files. installFolderEntries supplies such a list, with the given word in its program and library
 * contents, so a test can tell one installed copy from another. The results of the OpenSSL signing
 * calls and the libarchive calls are not checked here.
 */
#include "UpdateTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace update_test {

namespace {
EVP_PKEY* pkey(const std::shared_ptr<void>& key) {
  return static_cast<EVP_PKEY*>(key.get());
}

// libarchive's write callback: `client` is the QByteArray that writeArchive passes to
// archive_write_open. Returning the full length says that the whole block was taken.
la_ssize_t appendTo(archive*, void* client, const void* buffer, size_t length) {
  static_cast<QByteArray*>(client)->append(static_cast<const char*>(buffer), qsizetype(length));
  return la_ssize_t(length);
}
}  // namespace

KeyPair KeyPair::generate() {
  EVP_PKEY* key = nullptr;
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
  if (!ctx || EVP_PKEY_keygen_init(ctx) != 1 || EVP_PKEY_keygen(ctx, &key) != 1) {
    throw std::runtime_error("Ed25519 key generation failed");
  }
  EVP_PKEY_CTX_free(ctx);
  KeyPair pair;
  // A void pointer doesn't know how to free its target, so the deleter casts back to EVP_PKEY.
  // Copies of a KeyPair share one key, which is freed with the last copy.
  pair.key_ = std::shared_ptr<void>(key, [](void* k) { EVP_PKEY_free(static_cast<EVP_PKEY*>(k)); });
  return pair;
}

QString KeyPair::publicKeyBase64() const {
  // A raw Ed25519 public key is 32 bytes, which gives 44 base64 characters.
  QByteArray raw(32, '\0');
  size_t length = size_t(raw.size());
  EVP_PKEY_get_raw_public_key(pkey(key_), reinterpret_cast<unsigned char*>(raw.data()), &length);
  return QString::fromLatin1(raw.toBase64());
}

QByteArray KeyPair::sign(const QByteArray& data) const {
  QByteArray signature(64, '\0');
  size_t length = size_t(signature.size());
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  // The digest argument must be null: Ed25519 hashes internally and signs the whole message in the
  // one EVP_DigestSign call, giving 64 bytes.
  EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, pkey(key_));
  EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &length,
                 reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()));
  EVP_MD_CTX_free(ctx);
  return signature;
}

QByteArray writeArchive(const std::vector<Entry>& entries, Format format) {
  QByteArray out;
  archive* a = archive_write_new();
  if (format == Format::zip) {
    archive_write_set_format_zip(a);
  } else {
    archive_write_set_format_pax_restricted(a);
    // Format::tar therefore means a gzip-compressed tar.
    archive_write_add_filter_gzip(a);
  }
  archive_write_open(a, &out, nullptr, appendTo, nullptr);
  for (const Entry& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.path.toUtf8().constData());
    switch (e.type) {
      case Entry::Type::file:
        archive_entry_set_filetype(entry, AE_IFREG);
        // For a sparseSize of 1000 and 10 bytes of data, the entry announces 1000 bytes and its
        // map places the data region at offset 990.
        archive_entry_set_size(entry, e.sparseSize > 0 ? e.sparseSize : e.data.size());
        if (e.sparseSize > 0) archive_entry_sparse_add_entry(entry, e.sparseSize - e.data.size(), e.data.size());
        break;
      case Entry::Type::folder:
        archive_entry_set_filetype(entry, AE_IFDIR);
        break;
      case Entry::Type::symlink:
        archive_entry_set_filetype(entry, AE_IFLNK);
        archive_entry_set_symlink(entry, e.target.toUtf8().constData());
        break;
      case Entry::Type::hardlink:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_hardlink(entry, e.target.toUtf8().constData());
        break;
    }
    archive_entry_set_perm(entry, mode_t(e.mode));
    archive_write_header(a, entry);
    if (e.type == Entry::Type::file && !e.data.isEmpty())
      archive_write_data(a, e.data.constData(), size_t(e.data.size()));
    archive_entry_free(entry);
  }
  // Closing writes the archive's trailing parts through appendTo, so `out` is complete only after
  // this.
  archive_write_close(a);
  archive_write_free(a);
  return out;
}

QByteArray tarHeaderOnly(const QByteArray& name, qint64 size) {
  QByteArray header(512, '\0');
  auto put = [&header](int at, const QByteArray& text) { header.replace(at, text.size(), text); };
  // Cutting at 99 bytes keeps a terminating NUL in the 100-byte name field.
  put(0, name.left(99));
  put(100, "0000644");
  put(108, "0000000");
  put(116, "0000000");
  // The size is octal: 1 GiB becomes 10000000000, exactly 11 digits. Sizes below 8 GiB fit the
  // field.
  put(124, QByteArray::number(size, 8).rightJustified(11, '0'));
  put(136, "00000000000");
  put(156, "0");
  // The literal is split because "\000" would be read as a single octal escape; the length is
  // explicit because of the NUL inside.
  put(257, QByteArray("ustar\0" "00", 8));
  // The checksum counts its own field as eight spaces, so this must follow the other fields and
  // precede the sum.
  put(148, "        ");
  int sum = 0;
  for (char c : header) sum += static_cast<unsigned char>(c);
  put(148, QByteArray::number(sum, 8).rightJustified(6, '0') + QByteArray("\0 ", 2));
  return header + QByteArray(1024, '\0');
}

QByteArray markerProgram(const QByteArray& word) {
  return "#!/bin/sh\necho " + word + " > \"$CORVANE_TEST_MARKER\"\n";
}

QByteArray manifest(const QString& identifier) {
  return "{\"identifier\": \"" + identifier.toUtf8() + "\", \"version\": \"26.9.21\"}\n";
}

std::vector<Entry> installFolderEntries(const QByteArray& word) {
  return {
      {"Corvane/", Entry::Type::folder, {}, 0755, {}},
      {"Corvane/corvane", Entry::Type::file, markerProgram(word), 0755, {}},
      {"Corvane/corvane-application.so", Entry::Type::file, "application " + word, 0644, {}},
      {"Corvane/manifest.json", Entry::Type::file, manifest(), 0644, {}},
      {"Corvane/lib/", Entry::Type::folder, {}, 0557, {}},
      {"Corvane/lib/libcorvane.so.1", Entry::Type::file, "library " + word, 0644, {}},
      {"Corvane/lib/libcorvane.so", Entry::Type::symlink, {}, 0777, "libcorvane.so.1"},
  };
}

// Parent folders are made first, so an entry may come before its folder. Modes are applied to
// files alone, and a hard link yields just its parent folder.
void writeTree(const QString& root, const std::vector<Entry>& entries) {
  for (const Entry& e : entries) {
    const QString path = QDir(root).filePath(e.path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    switch (e.type) {
      case Entry::Type::folder:
        QDir().mkpath(path);
        break;
      case Entry::Type::file: {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(e.data);
        file.close();
        ::chmod(QFile::encodeName(path).constData(), mode_t(e.mode));
        break;
      }
      case Entry::Type::symlink:
        ::symlink(e.target.toUtf8().constData(), QFile::encodeName(path).constData());
        break;
      case Entry::Type::hardlink:
        break;
    }
  }
}

// A file that can't be opened reads as empty, the same as an empty file.
QByteArray readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

}  // namespace update_test
