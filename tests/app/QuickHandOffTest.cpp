/*
 * Checks the light start path against the full Qt one. QuickHandOff::request() either builds the
 * request for a running application or returns nothing, and fullStartRequest() gives the bytes it
 * must match; a table of fixed cases and a long random run compare the two. The remaining cases
 * cover which runtime folders are accepted for the socket, and how the application library is
 * looked for, loaded and refused.
 */
#include "launcher/HandOffRequest.h"
#include "launcher/Launcher.h"
#include "program/ApplicationLibrary.h"
#include "program/QuickHandOff.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <dlfcn.h>
#include <random>

#include <gtest/gtest.h>

namespace corvane {
namespace {

constexpr char kFolder[] = "/home/me/work";

// What the full start sends for these arguments.
std::string fullStartRequest(const std::vector<std::string>& arguments, const QString& folder = kFolder) {
  // The program's name comes first, as in a real argument list.
  QStringList list{"corvane"};
  for (const std::string& argument : arguments) list << QString::fromStdString(argument);
  QStringList urls;
  for (const QUrl& url : Launcher::openRequest(list, folder)) urls << url.toString(QUrl::FullyEncoded);
  return HandOffRequest::encode(urls).toStdString();
}

// The quick hand-over sends byte for byte what the full start sends, or leaves the start to it.
TEST(QuickHandOffTest, SendsWhatTheFullStartSendsOrDeclines) {
  // The flag "quick" tells whether the hand-over must accept the arguments; where it is false, it
  // must return nothing and leave them to the full start.
  struct Case {
    std::vector<std::string> arguments;
    bool quick;
  } cases[] = {
      {{}, true},
      {{"corvane://plugin?id=a"}, true},
      {{"corvane://plugin?id=my-plugin_2.0~x&from=web"}, true},
      {{"file:///tmp/x.corvplugin", "corvane://plugin?id=b"}, true},
      {{"x.corvplugin"}, true},
      {{"plugins/x.corvplugin", "/abs/y.corvplugin"}, true},
      // Options are the full start's to read.
      {{"--version"}, false},
      {{"corvane://plugin?id=a", "-h"}, false},
      {{""}, false},
      // Anything Qt would encode or normalise.
      {{"my plugin.corvplugin"}, false},
      {{"Corvane://plugin?id=a"}, false},
      {{"corvane://Plugin?id=a"}, false},
      {{"corvane://plugin?id=a%20b"}, false},
      {{"corvane://plugin?id=a#top"}, false},
      {{"corvane://plugin:80?id=a"}, false},
      {{"corvane://plugin/a/../b"}, false},
      {{"./x.corvplugin"}, false},
      {{"../x.corvplugin"}, false},
      {{"a//x.corvplugin"}, false},
      {{"plugins/"}, false},
      {{"ü.corvplugin"}, false},
      {{"x\"y"}, false},
      {{"x\\y"}, false},
      {{"mailto:me@example.com"}, false},
  };
  for (const Case& c : cases) {
    // An empty argument list has no front() to read.
    const std::string label = c.arguments.empty() ? "(none)" : c.arguments.front();
    const std::optional<std::string> quick = QuickHandOff::request(c.arguments, kFolder);
    // This stops the test on a mismatch, so the bytes are compared only where a request was
    // expected.
    ASSERT_EQ(quick.has_value(), c.quick) << label;
    if (quick) {
      EXPECT_EQ(*quick, fullStartRequest(c.arguments)) << label;
    }
  }
  // A relative file needs a folder to resolve against.
  EXPECT_EQ(QuickHandOff::request({"x.corvplugin"}, ""), std::nullopt);
  // The file name is plain, but the folder's space would have to be encoded in the resulting URL,
  // so this is declined too.
  EXPECT_EQ(QuickHandOff::request({"x.corvplugin"}, "/my folder"), std::nullopt);
  // An absolute path does not depend on the folder, so none on one side and "/" on the other must
  // give the same request.
  EXPECT_EQ(*QuickHandOff::request({"/abs/x.corvplugin"}, ""), fullStartRequest({"/abs/x.corvplugin"}, "/"));
}

// Links and paths built from pieces that Qt may treat differently: whatever the quick hand-over
// accepts must read the same after Qt's parsing and encoding.
TEST(QuickHandOffTest, WhateverItAcceptsQtEncodesTheSame) {
  // Mostly pieces it may accept, so that many are; now and then one that Qt treats specially.
  const std::vector<std::string> plain{"a", "z", "Z", "0", "9", "-", ".", "_", "~", "/", "?", "=", "&",
                                       "..", "corvane", "plugin", "id", "x-", "-x"};
  const std::vector<std::string> special{":", "//", "#", "%", "%41", "%2f", "@", "+", " ", "ü", "[", "]",
                                         "!", "*", "'", ";", ",", "xn--a", "0x1", "\\", "\""};
  // The fixed seed repeats the same arguments in each run, so a failure can be reproduced.
  std::mt19937 random(20261217);
  std::uniform_int_distribution<size_t> plainPiece(0, plain.size() - 1), specialPiece(0, special.size() - 1);
  // An argument gets 1 to 9 pieces, and a draw of 0 out of 0 to 9 picks a special one, about one
  // piece in ten.
  std::uniform_int_distribution<int> length(1, 9), chance(0, 9);
  int accepted = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string argument;
    // Half of them start like a link.
    if (i % 2 == 0) argument = (i % 4 == 0 ? "corvane://" : "file:");
    for (int n = length(random); n > 0; --n)
      argument += chance(random) == 0 ? special[specialPiece(random)] : plain[plainPiece(random)];
    const std::optional<std::string> quick = QuickHandOff::request({argument}, kFolder);
    // Declining is a valid answer to any argument, so only accepted ones are compared.
    if (!quick) continue;
    ++accepted;
    ASSERT_EQ(*quick, fullStartRequest({argument})) << argument;
  }
  // A request() that declined everything would pass the loop without one comparison; more than 5
  // percent must be accepted.
  EXPECT_GT(accepted, 1000) << "too few accepted to tell anything";
}

TEST(QuickHandOffTest, TheSocketIsInARuntimeFolderOnlyTheUserOpens) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("runtime");
  ASSERT_TRUE(QDir().mkpath(folder));
  const std::string path = QFile::encodeName(folder).toStdString();
  // Starts from the accepted state, a real folder with rights for its owner alone, so that each
  // later refusal has a single cause.
  ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  EXPECT_EQ(QuickHandOff::socketPath(path.c_str()), path + "/corvane.socket");

  // The link leads to the very folder accepted above and is still refused.
  ASSERT_TRUE(QFile::link(folder, dir.filePath("link")));
  ASSERT_TRUE(QFile(dir.filePath("file")).open(QIODevice::WriteOnly));
  // The names are kept in variables because the loop below holds only pointers into them.
  const std::string link = QFile::encodeName(dir.filePath("link")).toStdString();
  const std::string file = QFile::encodeName(dir.filePath("file")).toStdString();
  // The cast gives the null pointer the same type as the other entries, which the list needs for
  // its type to be deduced.
  for (const char* unsuitable : {static_cast<const char*>(nullptr), "", "relative/runtime", "/no/such/folder",
                                 link.c_str(), file.c_str()})
    EXPECT_EQ(QuickHandOff::socketPath(unsuitable), std::nullopt) << (unsuitable ? unsuitable : "(unset)");
  // Read and search rights for the group, without write, are already enough for a refusal.
  ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadGroup | QFile::ExeGroup));
  EXPECT_EQ(QuickHandOff::socketPath(path.c_str()), std::nullopt) << "open to others";
}

TEST(ApplicationLibraryTest, IsLookedForBesideTheProgramThenInTheInstallsLibraryFolder) {
  // The program's own name is cut from its path, leaving /usr/bin/, and the library folder is
  // appended as it stands: the ".." stays in the path. The order matters, as the copy beside the
  // program comes first.
  EXPECT_EQ(ApplicationLibrary::candidates("/usr/bin/corvane", "../lib/corvane"),
            (std::vector<std::string>{"/usr/bin/corvane-application.so",
                                      "/usr/bin/../lib/corvane/corvane-application.so"}));
  const std::vector<std::string> own = ApplicationLibrary::candidates();
  ASSERT_EQ(own.size(), 2u);
  // rfind() with start position 0 can match only at the very beginning, so this tests for a
  // leading slash.
  EXPECT_EQ(own.front().rfind('/', 0), 0u) << "an absolute path, never one in the current folder";
}

TEST(ApplicationLibraryTest, AMissingOrForeignLibraryIsNamedAndNotRun) {
  QTemporaryDir dir;
  const std::string missing = QFile::encodeName(dir.filePath("corvane-application.so")).toStdString();
  // Neither file exists at this point, and the error must name both places that were tried.
  ApplicationLibrary::Loaded loaded = ApplicationLibrary::load({missing, "/nowhere/corvane-application.so"});
  EXPECT_EQ(loaded.main, nullptr);
  EXPECT_NE(loaded.error.find(missing + " and /nowhere/corvane-application.so"), std::string::npos) << loaded.error;

  // Opening for writing creates an empty file at the same path: it is now found but is no shared
  // library, which must give a different error.
  ASSERT_TRUE(QFile(dir.filePath("corvane-application.so")).open(QIODevice::WriteOnly));
  loaded = ApplicationLibrary::load({missing});
  EXPECT_EQ(loaded.main, nullptr);
  EXPECT_NE(loaded.error.find("cannot be loaded"), std::string::npos) << loaded.error;

  // A real shared library that is not ours (already loaded here, so loading it changes nothing).
  Dl_info info{};
  // dladdr() returns 0 on failure. Otherwise it names the file that holds qVersion, a library that
  // loads but lacks what Corvane's own has.
  ASSERT_NE(::dladdr(reinterpret_cast<void*>(&qVersion), &info), 0);
  loaded = ApplicationLibrary::load({info.dli_fname});
  EXPECT_EQ(loaded.main, nullptr);
  EXPECT_NE(loaded.error.find("is not Corvane's application library"), std::string::npos) << loaded.error;

  // With no candidates there is nothing to try, and the result is again a null entry point.
  EXPECT_EQ(ApplicationLibrary::load({}).main, nullptr);
}

}  // namespace
}  // namespace corvane
