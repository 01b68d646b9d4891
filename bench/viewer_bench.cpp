// The viewer, offscreen: from a drop to the report, counts and panels shown,
// and from start to the first shown window.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <unistd.h>
#include <sys/wait.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "bench_dialogs.h"
#include "bench_files.h"
#include "drop_files.h"
#include "forms/compare_window.h"
#include "forms/files_window.h"
#include "forms/main_window.h"
#include "forms/part_names.h"
#include "forms/report_lines.h"
#include "textview/report_box.h"
#include "forms/qt_dialogs.h"

extern char** environ;

namespace {

using namespace orvellan;

// Keeps the last message instead of showing it.
class SilentDialogs : public bench::NoChoiceDialogs {
 public:
  void ShowMessage(QWidget*, forms::MessageIcon icon, const forms::MessageText& text) override {
    lastIcon = icon;
    lastText = text;
  }
  forms::MessageIcon lastIcon = forms::MessageIcon::Exclamation;
  forms::MessageText lastText{QString()};
};

// A report of about ten megabytes: 130,000 title lines of 64 characters.
std::string TenMegabyteReportFile() {
  std::string file = "TANDOR;1.1\r\n";
  for (int i = 0; i < 130'000; ++i) {
    file += "TITLE;Sputter cycle " + std::to_string(i) + " of the depth profile, Ar+ 2 keV, 30 s, spot 2\r\n";
  }
  return file + "ELEM\r\nC;1s\r\nINTE\r\n1\r\nEND\r\n";
}

// The files dropped on the window's report, as a file manager drops them;
// false when there is no report to drop them on.
bool DropOnReport(forms::MainWindow& window, const QStringList& paths) {
  auto* report = window.findChild<textview::ReportBox*>(forms::part_names::kReport);
  if (report == nullptr) return false;
  DropFiles(*report->viewport(), paths);
  return true;
}

// A shown main window and what to drop onto it.
struct Viewer {
  explicit Viewer(const std::string& path) : window(dialogs), paths{QString::fromStdString(path)} {
    window.show();
    QApplication::processEvents();
  }
  void DropAndShow() {
    DropOnReport(window, paths);
    window.repaint();  // paints the report box and the status bar now
  }
  SilentDialogs dialogs;
  forms::MainWindow window;
  QStringList paths;
};

void DropAndShow(benchmark::State& state, const std::string& path) {
  Viewer viewer(path);
  for (auto _ : state) viewer.DropAndShow();
  const auto* box = viewer.window.findChild<textview::ReportBox*>(forms::part_names::kReport);
  const auto* elements = viewer.window.findChild<QLabel*>(forms::part_names::Panel(3));
  if (box == nullptr || elements == nullptr) {
    state.SkipWithError("no report box or element count");
    return;
  }
  state.counters["report_bytes"] = static_cast<double>(box->toPlainText().size());
  if (elements->text().isEmpty()) state.SkipWithError("nothing read");
}

void BM_DropTypicalFile(benchmark::State& state) {
  static const std::string path = bench::WriteTempFile("orvellan-bench-typical.vlx", bench::TypicalFile());
  DropAndShow(state, path);
}
BENCHMARK(BM_DropTypicalFile)->Unit(benchmark::kMillisecond);

void BM_DropTenMegabyteReport(benchmark::State& state) {
  static const std::string path = bench::WriteTempFile("orvellan-bench-10mb.vlx", TenMegabyteReportFile());
  DropAndShow(state, path);
}
BENCHMARK(BM_DropTenMegabyteReport)->Unit(benchmark::kMillisecond);

// A million format errors: the report and panels, then the warning box
// built and painted (not run: it would wait for OK).
void BM_DropMillionErrors(benchmark::State& state) {
  std::string file = "TANDOR;1.1\r\nTITL;t\r\nELEM\r\n";
  for (int i = 0; i < 1'000'020; ++i) file += "C;1s;C-C;284.8;1;2;12.011;4;0\r\n";
  static const std::string path = bench::WriteTempFile("orvellan-bench-errors.vlx", file + "INTE\r\n1\r\nEND\r\n");
  Viewer viewer(path);
  for (auto _ : state) {
    viewer.DropAndShow();
    std::unique_ptr<QDialog> box(
        forms::CreateMessageBox(&viewer.window, viewer.dialogs.lastIcon, viewer.dialogs.lastText));
    box->show();
    box->repaint();
  }
  state.counters["error_lines"] = static_cast<double>(viewer.dialogs.lastText.LineCount() - 1);
}
BENCHMARK(BM_DropMillionErrors)->Unit(benchmark::kMillisecond);

struct TextPlaceAndStep {
  textview::TextPlace place;
  textview::FindStep step;
};

// Find in a report of a million lines whose only match is at the far end
// from the caret: the whole text is searched, case-insensitively, and the
// match selected and scrolled into view. The report is given as one text,
// or as its bytes with CR LF line ends (as the window gives it), whose
// lines are converted one at a time as they are searched.
struct MillionLineReport {
  explicit MillionLineReport(bool asBytes = false) {
    std::string bytes;
    bytes.reserve(37'000'000);
    bytes += "Si 2p  top\r\n";
    for (int i = 0; i < 1'000'000; ++i) bytes += "C  1s  C-C         284.8    1.000\r\n";
    bytes += "SI 2P  bottom";
    box.resize(600, 400);
    if (asBytes) {
      box.SetLines(std::make_shared<forms::ReportLines>(std::move(bytes)));
    } else {
      box.setPlainText(QString::fromLatin1(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    box.show();
    QApplication::processEvents();
  }
  void Find(benchmark::State& state, const TextPlaceAndStep& from, const QString& needle, textview::FindResult expected) {
    for (auto _ : state) {
      box.SetSelection(from.place, from.place);
      if (box.find(needle, from.step) != expected) state.SkipWithError("unexpected result");
    }
    state.counters["chars"] = static_cast<double>(box.toPlainText().size());
  }
  textview::ReportBox box;
};

void BM_FindTopToBottom(benchmark::State& state) {
  MillionLineReport report;
  report.Find(state, {{1, 0}, textview::FindStep::Next}, QStringLiteral("si 2p"), textview::FindResult::Found);
}
BENCHMARK(BM_FindTopToBottom)->Unit(benchmark::kMillisecond);

void BM_FindBottomToTop(benchmark::State& state) {
  MillionLineReport report;
  report.Find(state, {{1'000'001, 0}, textview::FindStep::Previous}, QStringLiteral("si 2p"), textview::FindResult::Found);
}
BENCHMARK(BM_FindBottomToTop)->Unit(benchmark::kMillisecond);

void BM_FindNotFound(benchmark::State& state) {
  MillionLineReport report;
  report.Find(state, {{500'000, 0}, textview::FindStep::Next}, QStringLiteral("zn 3d"), textview::FindResult::NotFound);
}
BENCHMARK(BM_FindNotFound)->Unit(benchmark::kMillisecond);

void BM_FindInBytesTopToBottom(benchmark::State& state) {
  MillionLineReport report(true);
  report.Find(state, {{1, 0}, textview::FindStep::Next}, QStringLiteral("si 2p"), textview::FindResult::Found);
}
BENCHMARK(BM_FindInBytesTopToBottom)->Unit(benchmark::kMillisecond);

void BM_FindInBytesNotFound(benchmark::State& state) {
  MillionLineReport report(true);
  report.Find(state, {{500'000, 0}, textview::FindStep::Next}, QStringLiteral("zn 3d"), textview::FindResult::NotFound);
}
BENCHMARK(BM_FindInBytesNotFound)->Unit(benchmark::kMillisecond);

// A new process each time: Qt's start, the window built and shown.
void BM_StartToFirstWindow(benchmark::State& state, const char* self) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    char* argv[] = {const_cast<char*>(self), const_cast<char*>("--show-window-and-quit"), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self, nullptr, nullptr, argv, environ) != 0) state.SkipWithError("cannot start");
    int status = 0;
    waitpid(pid, &status, 0);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

using bench::ShowingDialogs;

// A child process: a shown window, the file dropped, and its report and
// boxes shown and painted; prints the seconds from the drop to the last
// box painted.

// --drop-and-quit FILE: the file dropped and its report shown; --open-set-and-quit
// FOLDER: the folder opened, and every file of it listed and summarised in
// the Files window; --compare-set-and-quit FOLDER: that, and View > Compare
// shown until every file is read and drawn there too.
int DropAndQuit(int argc, char** argv) {
  QApplication app(argc, argv);
  ShowingDialogs dialogs;
  forms::MainWindow window(dialogs);
  window.show();
  QApplication::processEvents();
  const auto start = std::chrono::steady_clock::now();
  const QString path = QString::fromLocal8Bit(argv[2]);
  const bool compare = std::strcmp(argv[1], "--compare-set-and-quit") == 0;
  if (compare || std::strcmp(argv[1], "--open-set-and-quit") == 0) {
    window.OpenFiles({path});
    bool compared = !compare;
    if (compare) {
      window.ShowCompare();
      QObject::connect(window.Compare(), &forms::CompareWindow::FilesShown, [&compared] { compared = true; });
    }
    const QWidget* cancel =
        window.Files() != nullptr ? window.Files()->findChild<QWidget*>(forms::part_names::kCancelReading) : nullptr;
    if (cancel == nullptr) return 1;
    while (cancel->isVisible() || !compared) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (compare) window.Compare()->repaint();
  } else if (!DropOnReport(window, {path})) {
    return 1;
  }
  window.repaint();
  std::printf("%.6f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return 0;
}

// Drop to shown in a process of its own, so that its peak memory is the
// drop's own.
void BM_DropInNewProcess(benchmark::State& state, const char* self, const char* mode, const std::string* path) {
  for (auto _ : state) {
    int out[2];
    if (pipe(out) != 0) state.SkipWithError("no pipe");
    char* argv[] = {const_cast<char*>(self), const_cast<char*>(mode), const_cast<char*>(path->c_str()),
                    nullptr};
    // fork, not posix_spawn: a child that shares this process's memory
    // until exec would inherit its high-water mark of memory use.
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(out[1], 1);
      close(out[0]);
      execv(self, argv);
      _exit(127);
    }
    close(out[1]);
    char text[64] = {};
    const ssize_t got = read(out[0], text, sizeof text - 1);
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    state.SetIterationTime(got > 0 ? std::atof(text) : 0.0);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  }
}

int ShowWindowAndQuit(int argc, char** argv) {
  QApplication app(argc, argv);
  SilentDialogs dialogs;
  forms::MainWindow window(dialogs);
  window.show();
  window.repaint();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (argc > 1 && std::strcmp(argv[1], "--show-window-and-quit") == 0) return ShowWindowAndQuit(argc, argv);
  if (argc > 2 && (std::strcmp(argv[1], "--drop-and-quit") == 0 || std::strcmp(argv[1], "--open-set-and-quit") == 0 ||
                   std::strcmp(argv[1], "--compare-set-and-quit") == 0)) {
    return DropAndQuit(argc, argv);
  }
  static const std::string overLimit = bench::WriteTempFile("orvellan-bench-overlimit.vlx", bench::OverLimitRowsFile());
  static const std::string unknown = bench::WriteTempFile("orvellan-bench-unknown.vlx", bench::UnknownKeywordsFile());
  benchmark::RegisterBenchmark("BM_DropOverLimitRows", BM_DropInNewProcess, argv[0], "--drop-and-quit", &overLimit)
      ->UseManualTime()
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_DropMillionUnknownKeywords", BM_DropInNewProcess, argv[0], "--drop-and-quit", &unknown)
      ->UseManualTime()
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  // A folder opened: listed and summarised in the Files window, the window
  // responsive meanwhile; in a process of its own for its peak memory.
  static const std::string thousand = bench::FolderOfTypicalFiles(1000);
  static const std::string tenThousand = bench::FolderOfTypicalFiles(10000);
  for (const std::string* folder : {&thousand, &tenThousand}) {
    benchmark::RegisterBenchmark(folder == &thousand ? "BM_OpenFolderOf1000" : "BM_OpenFolderOf10000",
                                 BM_DropInNewProcess, argv[0], "--open-set-and-quit", folder)
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
  }
  // The same folder side by side in View > Compare: every file read and drawn.
  benchmark::RegisterBenchmark("BM_CompareFolderOf10000", BM_DropInNewProcess, argv[0], "--compare-set-and-quit",
                               &tenThousand)
      ->UseManualTime()
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_StartToFirstWindow", BM_StartToFirstWindow, argv[0])
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
