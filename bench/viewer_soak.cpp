// A soak of the viewer: one process, offscreen, the real main window. Sets
// of typical files are opened one after the other, each listed and
// summarised, every companion window shown on it and closed again; then the
// two hostile 50 MB files are opened again and again. After each round the
// process's resident memory, open files and threads are taken; a round's
// figures after the last must match those after the first of its kind.
//
//   viewer_soak [--sets N] [--files N] [--hostile N] [--tolerance PERCENT]
//
// Exit code: 0 the figures held, 1 they grew, 2 the soak could not run.
#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QTableView>
#include <QThread>
#include <QThreadPool>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_dialogs.h"
#include "bench_files.h"
#include "forms/compare_window.h"
#include "forms/files_window.h"
#include "forms/main_window.h"
#include "forms/part_names.h"
#include "forms/plot_window.h"
#include "forms/qt_dialogs.h"
#include "forms/tables_window.h"

namespace {

using namespace orvellan;
namespace fs = std::filesystem;

using bench::ShowingDialogs;

// What the process holds after a round.
struct Held {
  double rssMB = 0;   // VmRSS
  double heapMB = 0;  // malloc's bytes in use, every arena
  int fds = 0;        // entries of /proc/self/fd
  int tasks = 0;      // entries of /proc/self/task: threads
  int watches = 0;    // inotify watches, over every inotify descriptor
};

int CountEntries(const char* folder) {
  DIR* dir = opendir(folder);
  if (dir == nullptr) return -1;
  int count = 0;
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) ++count;
  }
  closedir(dir);
  return count;
}

double RssMB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  return -1;
}

int InotifyWatches() {
  int watches = 0;
  for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fdinfo", fs::directory_options::skip_permission_denied)) {
    std::ifstream info(fd.path());
    std::string line;
    while (std::getline(info, line)) watches += line.rfind("inotify wd:", 0) == 0 ? 1 : 0;
  }
  return watches;
}

void ProcessEventsFor(std::chrono::milliseconds time) {
  const auto end = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < end) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(10);
  }
}

// Taken once the reading threads have ended: a runner's thread leaves as
// soon as its batch has no job left, so the count of threads settles
// within moments; Qt's global pool, should anything use it, is waited for
// too (its idle threads would otherwise stay for 30 s).
Held TakeHeld() {
  QThreadPool::globalInstance()->waitForDone(5000);
  int tasks = CountEntries("/proc/self/task");
  for (int still = 0, waited = 0; still < 10 && waited < 500; ++waited) {
    ProcessEventsFor(std::chrono::milliseconds(20));
    const int now = CountEntries("/proc/self/task");
    still = now == tasks ? still + 1 : 0;
    tasks = now;
  }
  const struct mallinfo2 heap = mallinfo2();
  return {RssMB(), static_cast<double>(heap.uordblks + heap.hblkhd) / 1048576.0, CountEntries("/proc/self/fd"), tasks,
          InotifyWatches()};
}

// The benchmarks' typical file, varied a little by its place: its own
// title, 36 to 40 experiments, every tenth with a line no keyword (a
// format error), a few of another version (refused).
std::string VariedFile(int set, int file) {
  std::string bytes = bench::TypicalFile();
  const std::size_t title = bytes.find(';', bytes.find("\nTITLE;")) + 1;
  bytes.insert(title, "set " + std::to_string(set) + " sample " + std::to_string(file) + " ");
  if (file % 10 == 3) bytes.insert(bytes.find("PARAMETERS\r\n"), "Note on the sample;checked by hand\r\n");
  if (file % 250 == 7) bytes.replace(0, 10, "TANDOR;9.9");
  const int experiments = 40 - (set + file) % 5;
  for (int r = experiments + 1; r <= 40; ++r) {
    const std::string row = "\nexp " + std::to_string(r) + ";";
    for (std::size_t at = bytes.find(row); at != std::string::npos; at = bytes.find(row, at)) {
      bytes.erase(at + 1, bytes.find('\n', at + 1) - at);
    }
  }
  return bytes;
}

std::string MakeSet(const fs::path& root, int set, int files) {
  fs::path folder = root / "set";
  folder += std::to_string(set);
  fs::create_directories(folder);
  for (int i = 0; i < files; ++i) {
    std::string name = "s";
    name += std::to_string(i);
    std::ofstream(folder / (name + ".vlx"), std::ios::binary) << VariedFile(set, i);
  }
  return folder.string();
}

// Until the condition holds, the event loop run; false after a minute.
bool WaitFor(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  return true;
}

// The rows of the Files list that are not summarised; -1 with no list.
int NotSummarised(const forms::MainWindow& window, int expected) {
  if (window.Files() == nullptr) return -1;
  const auto* view = window.Files()->findChild<QTableView*>(forms::part_names::kFilesView);
  if (view == nullptr || view->model()->rowCount() != expected) return -1;
  int waiting = 0;
  for (int row = 0; row < expected; ++row) {
    if (view->model()->index(row, 1).data().toString().startsWith(QStringLiteral("Not read"))) ++waiting;
  }
  return waiting;
}

// The Files list's statuses, counted by their first words.
std::string StatusTally(const forms::MainWindow& window) {
  const auto* view = window.Files()->findChild<QTableView*>(forms::part_names::kFilesView);
  int clean = 0;
  int withErrors = 0;
  int refused = 0;
  int other = 0;
  for (int row = 0; row < view->model()->rowCount(); ++row) {
    const QString status = view->model()->index(row, 1).data().toString();
    if (status.startsWith(QStringLiteral("Read with"))) {
      ++withErrors;
    } else if (status.startsWith(QStringLiteral("Read"))) {
      ++clean;
    } else if (status.startsWith(QStringLiteral("Refused"))) {
      ++refused;
    } else {
      ++other;
    }
  }
  return std::to_string(clean) + " read, " + std::to_string(withErrors) + " with a format error, " +
         std::to_string(refused) + " refused, " + std::to_string(other) + " other";
}

// The offscreen platform's notes on every window shown (it cannot raise
// one) drown the table; anything else is let through.
void QuietOffscreen(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (message.startsWith(QStringLiteral("This plugin does not support"))) return;
  std::fprintf(stderr, "%s\n", qPrintable(message));
  if (type == QtFatalMsg) std::abort();
}

class Soak {
 public:
  explicit Soak(forms::MainWindow& window) : window_(window) {}

  // Opens the folder (or file), waits until the Files list has summarised
  // every file and Compare has drawn them, shows Tables and Plot, and
  // closes every companion. False, with a message, when it went wrong.
  bool OpenAndBrowse(const QString& path, int files) {
    const int shownBefore = compareShown_;
    window_.OpenFiles({path});
    const bool madeCompare = window_.Compare() == nullptr;
    window_.ShowFiles();
    window_.ShowTables();
    window_.ShowPlot();
    window_.ShowCompare();
    if (madeCompare) {
      QObject::connect(window_.Compare(), &forms::CompareWindow::FilesShown, [this] { ++compareShown_; });
    }
    const QWidget* cancel = window_.Files()->findChild<QWidget*>(forms::part_names::kCancelReading);
    if (cancel == nullptr) return Fail("no Cancel in the Files window");
    if (!WaitFor([&] { return !cancel->isVisible() && compareShown_ > shownBefore; })) {
      return Fail("the Files list or Compare did not finish within a minute");
    }
    if (const int left = NotSummarised(window_, files); left != 0) {
      return Fail(left < 0 ? "the Files list does not hold the set" : "files of the set left not summarised");
    }
    for (QWidget* companion : Companions()) companion->repaint();
    window_.repaint();
    for (QWidget* companion : Companions()) companion->close();
    ProcessEventsFor(std::chrono::milliseconds(50));
    for (QWidget* companion : Companions()) {
      if (companion->isVisible()) return Fail("a companion stayed open");
    }
    return true;
  }

  const char* Failure() const { return failure_; }

 private:
  std::vector<QWidget*> Companions() const {
    return {window_.Files(), window_.Tables(), window_.Plot(), window_.Compare()};
  }
  bool Fail(const char* why) {
    failure_ = why;
    return false;
  }

  forms::MainWindow& window_;
  int compareShown_ = 0;
  const char* failure_ = "";
};

struct Round {
  const char* kind;
  int number;
  double seconds;
  Held held;
};

void PrintRow(const Round& round) {
  std::printf("%-8s %5d %8.1f %9.1f %9.1f %5d %6d %8d\n", round.kind, round.number, round.seconds, round.held.rssMB,
              round.held.heapMB, round.held.fds, round.held.tasks, round.held.watches);
  std::fflush(stdout);
}

// The last round of a kind against its first: RSS within the tolerance,
// descriptors, threads and watches the same.
bool Holds(const Round& first, const Round& last, double tolerance) {
  const double growth = (last.held.rssMB - first.held.rssMB) / first.held.rssMB * 100.0;
  const bool held = growth <= tolerance && last.held.fds == first.held.fds && last.held.tasks == first.held.tasks &&
                    last.held.watches == first.held.watches;
  std::printf("%-8s round %d against round %d: RSS %+.1f %% (at most %+.0f %%), heap %+.1f MB, fds %+d, tasks %+d, "
              "watches %+d: %s\n",
              first.kind, last.number, first.number, growth, tolerance, last.held.heapMB - first.held.heapMB,
              last.held.fds - first.held.fds, last.held.tasks - first.held.tasks,
              last.held.watches - first.held.watches, held ? "held" : "GREW");
  return held;
}

int Usage() {
  std::fprintf(stderr, "usage: viewer_soak [--sets N] [--files N] [--hostile N] [--tolerance PERCENT]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int sets = 20;
  int files = 1000;
  int hostile = 10;
  double tolerance = 10.0;
  for (int i = 1; i < argc; ++i) {
    if (i + 1 >= argc) return Usage();
    const double value = std::atof(argv[i + 1]);
    if (std::strcmp(argv[i], "--sets") == 0) {
      sets = static_cast<int>(value);
    } else if (std::strcmp(argv[i], "--files") == 0) {
      files = static_cast<int>(value);
    } else if (std::strcmp(argv[i], "--hostile") == 0) {
      hostile = static_cast<int>(value);
    } else if (std::strcmp(argv[i], "--tolerance") == 0) {
      tolerance = value;
    } else {
      return Usage();
    }
    ++i;
  }
  if (sets < 1 || files < 2 || hostile < 1) return Usage();

  std::string pattern = (fs::temp_directory_path() / "orvellan-soak-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("viewer_soak: temporary folder");
    return 2;
  }
  const fs::path root = pattern;
  // Files and folders go with the process, however it ends but a crash.
  struct Cleanup {
    fs::path root;
    ~Cleanup() {
      std::error_code ignored;
      fs::remove_all(root, ignored);
    }
  } cleanup{root};

  qInstallMessageHandler(QuietOffscreen);
  QApplication app(argc, argv);
  ShowingDialogs dialogs;
  forms::MainWindow window(dialogs);
  window.show();
  QApplication::processEvents();
  Soak soak(window);

  std::printf("%d sets of %d files, then %d rounds of the two hostile files; in %s\n\n", sets, files, hostile,
              root.c_str());
  std::printf("%-8s %5s %8s %9s %9s %5s %6s %8s\n", "kind", "round", "seconds", "RSS MB", "heap MB", "fds", "tasks",
              "watches");
  const Held start = TakeHeld();
  PrintRow({"start", 0, 0.0, start});

  std::vector<Round> setRounds;
  std::string previous;
  std::string tally;
  for (int set = 1; set <= sets; ++set) {
    const std::string folder = MakeSet(root, set, files);
    const auto began = std::chrono::steady_clock::now();
    if (!soak.OpenAndBrowse(QString::fromStdString(folder), files)) {
      std::fprintf(stderr, "viewer_soak: set %d: %s\n", set, soak.Failure());
      return 2;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // The last set's files are watched no more: gone from the disk.
    if (!previous.empty()) fs::remove_all(previous);
    previous = folder;
    if (set == 1) tally = StatusTally(window);
    setRounds.push_back({"set", set, seconds, TakeHeld()});
    PrintRow(setRounds.back());
  }

  const std::string overLimit = (root / "over-limit.vlx").string();
  const std::string unknown = (root / "unknown-keywords.vlx").string();
  std::ofstream(overLimit, std::ios::binary) << bench::OverLimitRowsFile();
  std::ofstream(unknown, std::ios::binary) << bench::UnknownKeywordsFile();
  std::vector<Round> hostileRounds;
  for (int round = 1; round <= hostile; ++round) {
    const auto began = std::chrono::steady_clock::now();
    const int boxes = dialogs.boxes;
    for (const std::string& path : {overLimit, unknown}) {
      if (!soak.OpenAndBrowse(QString::fromStdString(path), 1)) {
        std::fprintf(stderr, "viewer_soak: hostile round %d: %s\n", round, soak.Failure());
        return 2;
      }
    }
    if (dialogs.boxes != boxes + 2) {
      std::fprintf(stderr, "viewer_soak: hostile round %d: %d warning boxes, not 2\n", round, dialogs.boxes - boxes);
      return 2;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    hostileRounds.push_back({"hostile", round, seconds, TakeHeld()});
    PrintRow(hostileRounds.back());
  }

  std::printf("\nThe first set's files: %s.\n", tally.c_str());
  const bool setsHeld = Holds(setRounds.front(), setRounds.back(), tolerance);
  const bool hostileHeld = Holds(hostileRounds.front(), hostileRounds.back(), tolerance);
  std::printf("%s\n", setsHeld && hostileHeld ? "PASS" : "FAIL");
  return setsHeld && hostileHeld ? 0 : 1;
}
