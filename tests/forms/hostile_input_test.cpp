// Every kind of file a user can pick or drop, given to vlxreport and to the
// viewer: each gives a clear message, the right exit status or box, and
// leaves the program running.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "fake_dialogs.h"
#include "window_parts.h"
#include "forms/main_window.h"
#include "textview/report_box.h"
#include "forms/qt_dialogs.h"

using namespace orvellan::forms;
using namespace orvellan::textview;

namespace {

QByteArray Repeat(const QByteArray& piece, int times) {
  QByteArray bytes;
  bytes.reserve(piece.size() * times);
  for (int i = 0; i < times; ++i) bytes += piece;
  return bytes;
}

QByteArray JunkWithNuls() {
  QByteArray bytes;
  for (int i = 0; i < 20000; ++i) bytes += static_cast<char>((i * 7919) % 256);
  return bytes;
}

QByteArray HighBytes() {
  QByteArray bytes = "TANDOR;1.1\r\n";
  for (int i = 0; i < 2000; ++i) bytes += static_cast<char>(0x80 + i % 128);
  return bytes + "\r\n" + Repeat("\xE9\xFC\x96;\x80\r\n", 100);
}

QByteArray ManyFields() {
  QByteArray row = "C";
  for (int i = 0; i < 100000; ++i) row += ";1.5";
  return "TANDOR;1.1\r\nTITL;t\r\nELEM\r\n" + Repeat(row + "\r\n", 20) + "INTE\r\n" + Repeat(row.mid(2) + "\r\n", 3) +
         "END\r\n";
}

}  // namespace

class HostileInputTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void givesAClearAnswer_data();
  void givesAClearAnswer();
  void survivesAFileTruncatedWhileRead();

 private:
  QString Make(const QString& name, const QByteArray& bytes);
  QTemporaryDir dir_;
};

void HostileInputTest::initTestCase() { QVERIFY(dir_.isValid()); }

QString HostileInputTest::Make(const QString& name, const QByteArray& bytes) {
  const QString path = dir_.filePath(name);
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  return path;
}

void HostileInputTest::givesAClearAnswer_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<int>("exitStatus");
  QTest::addColumn<QString>("firstStderrLine");  // after "PATH"
  QTest::addColumn<int>("boxes");                // boxes the viewer shows
  QTest::addColumn<QString>("firstBoxStart");
  QTest::addColumn<QString>("elements");         // panel 3 afterwards

  const QString fifo = dir_.filePath(QStringLiteral("fifo.vlx"));
  ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
  const QString header = QStringLiteral("Illegal exchange file header    ");
  const QString errors = QStringLiteral("Exchange file errors:");

  QTest::newRow("missing path") << dir_.filePath(QStringLiteral("missing.vlx")) << 2
                                << QStringLiteral(": No such file or directory (error 2)") << 1
                                << QStringLiteral("Error  2\nNo such file or directory") << QString();
  // A folder with exchange files opens them as a set; one without is read as a file.
  const QString folder = dir_.filePath(QStringLiteral("no exchange files"));
  QDir().mkpath(folder);
  QTest::newRow("folder") << folder << 2 << QStringLiteral(": Is a directory (error 21)") << 1
                          << QStringLiteral("Error  21\nIs a directory") << QString();
  QTest::newRow("FIFO") << fifo << 2 << QStringLiteral(": Not a regular file") << 1
                        << QStringLiteral("Not a regular file") << QString();
  QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero") << 2
                             << QStringLiteral(": Not a regular file") << 1
                             << QStringLiteral("Not a regular file") << QString();
  QTest::newRow("/dev/null") << QStringLiteral("/dev/null") << 2
                             << QStringLiteral(": Not a regular file") << 1
                             << QStringLiteral("Not a regular file") << QString();
  QTest::newRow("empty file") << Make(QStringLiteral("empty.vlx"), {}) << 2
                              << QStringLiteral(": Illegal exchange file header") << 1 << header << QStringLiteral("0");
  QTest::newRow("only empty lines") << Make(QStringLiteral("blank.vlx"), Repeat("\r\n", 5000)) << 2
                                    << QStringLiteral(": Illegal exchange file header") << 1 << header
                                    << QStringLiteral("0");
  QTest::newRow("binary junk with NULs") << Make(QStringLiteral("junk.bin"), JunkWithNuls()) << 2
                                         << QStringLiteral(": Illegal exchange file header") << 1 << header
                                         << QStringLiteral("0");
  QTest::newRow("junk after a header") << Make(QStringLiteral("junk.vlx"), "TANDOR;1.0\n" + JunkWithNuls()) << 1
                                       << QStringLiteral(":2: Unknown keyword: ") << 1 << errors
                                       << QStringLiteral("0");
  QTest::newRow("bytes 0x80 and up") << Make(QStringLiteral("high.vlx"), HighBytes()) << 1
                                     << QStringLiteral(":2: Unknown keyword: ") << 1 << errors
                                     << QStringLiteral("0");
  QTest::newRow("50 MB without a line end")
      << Make(QStringLiteral("noeol.vlx"), "TANDOR;1.1\r\n" + QByteArray(50'000'000, 'x')) << 1
      << QStringLiteral(":2: Unknown keyword: xxxxx") << 1 << errors << QStringLiteral("0");
  QTest::newRow("lines of 100,000 fields") << Make(QStringLiteral("fields.vlx"), ManyFields()) << 0 << QString() << 0
                                           << QString() << QStringLiteral("20");
  QTest::newRow("1,000,000 element rows")
      << Make(QStringLiteral("rows.vlx"), "TANDOR;1.1\r\nTITL;t\r\nELEM\r\n" +
                                              Repeat("C;1s;C-C;284.8;1;2;12.011;4;0\r\n", 1'000'000) +
                                              "INTE\r\n1\r\nEND\r\n")
      << 1 << QStringLiteral(":24: Too many elements") << 1 << errors << QStringLiteral("20");
  QTest::newRow("10,000 section keywords")
      << Make(QStringLiteral("sections.vlx"), "TANDOR;1.1\r\nTITL;t\r\nELEM\r\nC\r\n" + Repeat("INTE\r\n", 10000) +
                                                  "END\r\n")
      << 0 << QString() << 0 << QString() << QStringLiteral("1");
  QTest::newRow("a million rows, then 10,000 section keywords")
      << Make(QStringLiteral("bomb.vlx"), "TANDOR;1.1\r\nTITL;t\r\nELEM\r\n" + Repeat("C\r\n", 1'000'000) +
                                              Repeat("FWHM\r\n", 10000) + "END\r\n")
      << 1 << QStringLiteral(":24: Too many elements") << 1 << errors << QStringLiteral("20");
  QTest::newRow("blanks, quotes and letters in the path")
      << Make(QStringLiteral("a \"quoted\" 'name' with \u00FCml\u00E4uts \u00E9t \u4E2D.vlx"),
              "TANDOR;1.1\r\nTITL;t\r\nELEM\r\nC\r\nINTE\r\n1\r\nEND\r\n")
      << 0 << QString() << 0 << QString() << QStringLiteral("1");
}

void HostileInputTest::givesAClearAnswer() {
  QFETCH(QString, path);
  QFETCH(int, exitStatus);
  QFETCH(QString, firstStderrLine);
  QFETCH(int, boxes);
  QFETCH(QString, firstBoxStart);
  QFETCH(QString, elements);

  QProcess vlxreport;
  vlxreport.setStandardOutputFile(QProcess::nullDevice());
  vlxreport.start(QStringLiteral(VLXREPORT_PATH), {QStringLiteral("--decimal-separator=."), path});
  QVERIFY(vlxreport.waitForFinished(120'000));
  QCOMPARE(vlxreport.exitStatus(), QProcess::NormalExit);  // no crash
  QCOMPARE(vlxreport.exitCode(), exitStatus);
  const QString firstLine = QString::fromUtf8(vlxreport.readAllStandardError()).section(QLatin1Char('\n'), 0, 0);
  if (firstStderrLine.isEmpty()) {
    QVERIFY2(firstLine.isEmpty(), qPrintable(firstLine));
  } else {
    QVERIFY2(firstLine.startsWith(path + firstStderrLine), qPrintable(firstLine.left(200)));
  }

  FakeDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  window.OpenFiles({path});
  QCOMPARE(static_cast<int>(dialogs.messages.size()), boxes);
  if (boxes > 0) QVERIFY2(dialogs.messages[0].text.startsWith(firstBoxStart), qPrintable(dialogs.messages[0].text.left(200)));
  QCOMPARE(PanelOf(window, 1)->text(), path);
  QCOMPARE(PanelOf(window, 3)->text(), elements);
  QVERIFY(window.isVisible());
  // Whatever the list, its box stays inside the screen.
  const int screenHeight = window.screen()->availableGeometry().height();
  for (const FakeDialogs::Message& message : dialogs.messages) {
    std::unique_ptr<QDialog> box(CreateMessageBox(&window, message.icon, message.given));
    QVERIFY(std::min(box->sizeHint().height(), box->maximumHeight()) <= screenHeight);
  }
}

// A file cut short by another program while it is read: the read ends
// where the file now ends, with no crash and a sane answer.
void HostileInputTest::survivesAFileTruncatedWhileRead() {
  const QByteArray bytes = "TANDOR;1.1\r\nTITL;t\r\nELEM\r\n" + Repeat("C;1s;C-C;284.8;1;2;12.011;4;0\r\n", 2'000'000);
  for (int attempt = 0; attempt < 3; ++attempt) {
    const QString path = Make(QStringLiteral("shrinking.vlx"), bytes);
    QProcess vlxreport;
    vlxreport.setStandardOutputFile(QProcess::nullDevice());
    vlxreport.setStandardErrorFile(QProcess::nullDevice());
    vlxreport.start(QStringLiteral(VLXREPORT_PATH), {path});
    QVERIFY(vlxreport.waitForStarted());
    QThread::msleep(5 + 20 * attempt);
    QVERIFY(::truncate(QFile::encodeName(path).constData(), 1000) == 0);
    QVERIFY(vlxreport.waitForFinished(60'000));
    QCOMPARE(vlxreport.exitStatus(), QProcess::NormalExit);
    QVERIFY(vlxreport.exitCode() == 1 || vlxreport.exitCode() == 2);

    Make(QStringLiteral("shrinking.vlx"), bytes);
    FakeDialogs dialogs;
    MainWindow window(dialogs);
    std::thread cutter([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(5 + 20 * attempt));
      (void)::truncate(QFile::encodeName(path).constData(), 1000);
    });
    window.OpenFiles({path});
    cutter.join();
    QVERIFY(!PanelOf(window, 3)->text().isEmpty() || !dialogs.messages.empty());
  }
}

QTEST_MAIN(HostileInputTest)
#include "hostile_input_test.moc"
