#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Where the window tests find the example files and the test fixtures.
namespace orvellan::forms {

inline const QString kExamples = QStringLiteral(EXAMPLES_DIR);
inline const QString kFixtures = QStringLiteral(CLI_FIXTURES);

inline QString Example(const char* name) { return kExamples + QLatin1Char('/') + QLatin1String(name); }
inline QString Fixture(const char* name) { return kFixtures + QLatin1Char('/') + QLatin1String(name); }

// A file's bytes, or a text no file the tests write holds.
inline QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace orvellan::forms
