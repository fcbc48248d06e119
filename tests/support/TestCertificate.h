#pragma once

#include <QByteArray>

namespace corvane::test {

// A self-signed certificate for 127.0.0.1 and its key, made fresh for one test run, so that a
// loopback server can speak HTTPS without any key kept in the sources.
struct TestCertificate {
  QByteArray certificatePem;
  QByteArray privateKeyPem;

  static const TestCertificate& loopback();
};

}  // namespace corvane::test
