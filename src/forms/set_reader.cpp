#include "forms/set_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <memory>
#include <variant>
#include <vector>

#include "export/composition_csv.h"
#include "reader/exchange_reader.h"

namespace orvellan::forms {

namespace {

// A file of the read, and what each need asks of it.
struct Work {
  std::string path;  // as the file system takes it
  QString shown;
  std::array<bool, kSetNeeds> wants{};
};

struct NeedSettings {
  DecimalSeparator separator = '.';
  CompositionOptions options;
};

// What Compare keeps of a file, with its words for a file refused or not read.
ComparedFile Compared(const std::string& path, const QString& shown, const ReadResult& result,
                      const Composition& composition, ComparedParts& parts) {
  QString notRead;
  if (result.status == ReadStatus::Failed) {
    notRead = QStringLiteral("could not be read (%1").arg(QString::fromLocal8Bit(Description(*result.failure)));
    if (const auto* error = std::get_if<SystemError>(&*result.failure)) {
      notRead += QStringLiteral(", error %1").arg(error->number);
    }
    notRead += QLatin1Char(')');
  } else if (result.status != ReadStatus::Read) {
    notRead = QStringLiteral("refused (%1)").arg(QString::fromLatin1(RefusalMessage(result.status)));
  }
  return KeepForComparison(path, QFileInfo(shown).fileName().toStdString(), result, composition, notRead.toStdString(),
                           &parts);
}

// On a reading thread: the file read once (again only for a need of
// another separator), each composition computed once per options.
SetFileRead ReadForNeeds(const Work& work, const std::array<NeedSettings, kSetNeeds>& settings,
                         const SetReader::ReadFile& read, ComparedParts& parts) {
  SetFileRead out;
  std::optional<ReadResult> result;
  DecimalSeparator readWith = '.';
  std::optional<Composition> composition;
  for (std::size_t n = 0; n < kSetNeeds; ++n) {
    if (!work.wants[n]) continue;
    const NeedSettings& need = settings[n];
    if (!result || readWith != need.separator) {
      result = read(work.path, need.separator);
      readWith = need.separator;
      composition.reset();
    }
    if (!composition || composition->options != need.options) composition = ComputeComposition(*result, need.options);
    switch (static_cast<SetNeed>(n)) {
      case SetNeed::Summary: out.summary = Summarise(work.path, *result, *composition); break;
      case SetNeed::Comparison: out.compared = Compared(work.path, work.shown, *result, *composition, parts); break;
      case SetNeed::CompositionCsv: out.compositionCsv = CompositionCsvRows(work.path, *result, *composition); break;
    }
  }
  return out;
}

}  // namespace

SetReader::SetReader(QObject* parent, ReadFile read)
    : QObject(parent),
      read_(read ? std::move(read)
                 : ReadFile([](const std::string& path, DecimalSeparator separator) {
                     return ReadExchangeFile(path, separator);
                   })),
      runner_([this](std::function<void()> call) { QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection); }) {}

void SetReader::Ask(SetNeed need, const QStringList& paths, DecimalSeparator separator,
                    const CompositionOptions& options) {
  Asked& asked = asked_[Index(need)];
  asked.paths = paths;
  asked.waiting = QSet<QString>(paths.begin(), paths.end());
  asked.separator = separator;
  asked.options = options;
  asked.done = 0;
  asked.total = static_cast<int>(asked.waiting.size());
  const std::uint64_t generation = ++asked.generation;
  RestartSoon();
  emit progress(need, 0, asked.total);
  if (asked.waiting.isEmpty() && generation == asked.generation) emit ended(need, {});
}

void SetReader::Cancel(SetNeed need) {
  GiveUp(need);
  RestartSoon();
}

// Once the event loop is back: the windows ask together (a set opened, new
// settings), and each file is then read once for all of them. What an
// older read still brings is of no use meanwhile.
void SetReader::RestartSoon() {
  if (restartDue_) return;
  restartDue_ = true;
  runner_.Start(0, {});
  QMetaObject::invokeMethod(
      this,
      [this] {
        restartDue_ = false;
        Restart();
      },
      Qt::QueuedConnection);
}

// What the need still waits for is given up; ended tells it.
void SetReader::GiveUp(SetNeed need) {
  Asked& asked = asked_[Index(need)];
  if (asked.waiting.isEmpty()) return;
  QStringList notRead;
  for (const QString& path : asked.paths) {
    if (asked.waiting.remove(path)) notRead << path;
  }
  ++asked.generation;
  emit ended(need, notRead);
}

void SetReader::Restart() {
  auto work = std::make_shared<std::vector<Work>>();
  QHash<QString, std::size_t> at;
  std::array<NeedSettings, kSetNeeds> settings;
  for (std::size_t n = 0; n < kSetNeeds; ++n) {
    const Asked& asked = asked_[n];
    settings[n] = {asked.separator, asked.options};
    for (const QString& path : asked.paths) {
      if (!asked.waiting.contains(path)) continue;
      auto place = at.constFind(path);
      if (place == at.constEnd()) {
        place = at.insert(path, work->size());
        work->push_back({QFile::encodeName(path).toStdString(), path, {}});
      }
      (*work)[*place].wants[n] = true;
    }
  }
  // What the files compared have alike is kept once, across the reading threads.
  auto parts = std::make_shared<ComparedParts>();
  runner_.Start<SetFileRead>(
      work->size(),
      [work, settings, read = read_, parts](std::size_t i, std::stop_token) {
        return ReadForNeeds((*work)[i], settings, read, *parts);
      },
      [this, work](std::size_t i, SetFileRead read) { Take((*work)[i].shown, read); }, [this] { RunEnded(); });
}

void SetReader::Take(const QString& path, const SetFileRead& read) {
  const bool parts[kSetNeeds] = {read.summary.has_value(), read.compared.has_value(), read.compositionCsv.has_value()};
  for (std::size_t n = 0; n < kSetNeeds; ++n) {
    Asked& asked = asked_[n];
    if (!parts[n] || !asked.waiting.remove(path)) continue;
    const SetNeed need = static_cast<SetNeed>(n);
    const std::uint64_t generation = asked.generation;
    const int done = ++asked.done;
    emit fileRead(need, path, read);
    if (generation != asked.generation) continue;  // asked anew or cancelled by what the file did
    emit progress(need, done, asked.total);
    if (generation == asked.generation && asked.waiting.isEmpty()) emit ended(need, {});
  }
}

// The run came to its end with something still waited for: given up.
void SetReader::RunEnded() {
  if (restartDue_) return;
  for (std::size_t n = 0; n < kSetNeeds; ++n) GiveUp(static_cast<SetNeed>(n));
}

}  // namespace orvellan::forms
