#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// Signing keys and update archives made at test time.
namespace update_test {

// A fresh Ed25519 key pair.
class KeyPair {
 public:
  static KeyPair generate();
  QString publicKeyBase64() const;
  QByteArray sign(const QByteArray& data) const;

 private:
  std::shared_ptr<void> key_;
};

struct Entry {
  enum class Type { file, folder, symlink, hardlink };
  QString path;
  Type type = Type::file;
  QByteArray data;
  int mode = 0644;
  QString target;  // links
  // A file of this full size, made of a hole and then `data` (tar only); 0 for a plain file.
  qint64 sparseSize = 0;
};

enum class Format { zip, tar };

QByteArray writeArchive(const std::vector<Entry>& entries, Format format = Format::zip);

// An uncompressed tar holding one file header that announces `size` bytes, and no data:
// what a reader sees first of a bomb.
QByteArray tarHeaderOnly(const QByteArray& name, qint64 size);

// The script every fake program runs: it writes `word` into the file named by
// $CORVANE_TEST_MARKER, so that a test sees which program was started.
QByteArray markerProgram(const QByteArray& word);
QByteArray manifest(const QString& identifier = QStringLiteral("com.corvane.Corvane"));
// Corvane/, its program and its manifest.
std::vector<Entry> installFolderEntries(const QByteArray& word = "new");

// Writes the same entries as files under `root` (folders, files with modes, links).
void writeTree(const QString& root, const std::vector<Entry>& entries);
QByteArray readFile(const QString& path);

}  // namespace update_test
