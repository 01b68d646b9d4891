#pragma once

#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "quantify/thickness.h"
#include "quantify/composition.h"

class QSettings;

// The instrument presets and the quantification settings last used, kept
// across starts in the program's settings file: the one file Orvellan
// writes without a save being asked for.
namespace orvellan::forms {

// The settings that belong to a spectrometer rather than to a file, under
// a name.
struct InstrumentPreset {
  QString name;
  InstrumentSettings instrument;
  friend bool operator==(const InstrumentPreset&, const InstrumentPreset&) = default;
};

// The instrument's part of the options, under a name.
InstrumentPreset PresetOf(const QString& name, const CompositionOptions& options);
// The options with the preset's values; the file's own choices (reference
// row, symbols left out, ratios, formula base) stay.
CompositionOptions WithPreset(CompositionOptions options, const InstrumentPreset& preset);
// Whether the options hold exactly the preset's values.
bool SameInstrument(const InstrumentPreset& preset, const CompositionOptions& options);

// The instrument settings in words, for the Composition tab and an image's
// description: "Instrument preset “Lab A”: γ = 54.7° ± 2°, FAT exponent
// assumed (−1), Seah & Dench for IMFP JABL: no, φ = 4.5 eV"; "Instrument,
// unsaved settings: ..." without a preset.
QString InstrumentWords(const QString& preset, const CompositionOptions& options);

// Where a window stood: the place of its frame and its size when not
// maximised, and whether it was.
struct WindowPlace {
  QRect normal;
  bool maximised = false;
};

// The dialogs whose folder is kept.
enum class DialogFolder { Open, Save };

inline constexpr int kRecentFileCount = 10;

class SettingsStore {
 public:
  // Kept in memory only: nothing is written (tools, and windows made
  // without a settings file).
  SettingsStore();
  // Kept in this file, in INI format.
  explicit SettingsStore(const QString& fileName);
  // Kept where the platform keeps an application's settings, under the
  // organisation and application names set on the application. On Linux,
  // the user's scope of Qt's own settings is then pointed where nothing can
  // be written, so that Qt's file dialog leaves no file of its own.
  static std::unique_ptr<SettingsStore> AtPlatformPlace();
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // The file the settings are kept in; empty when kept in memory.
  QString FileName() const;

  // In the order they were first kept. A preset the file holds with a value
  // that does not read, or lies outside its range, is not offered.
  const std::vector<InstrumentPreset>& Presets() const { return presets_; }
  const InstrumentPreset* Preset(const QString& name) const;

  // Each writes at once; on failure, why, in words, and memory holds the
  // change for this run.
  std::optional<QString> Keep(const InstrumentPreset& preset);  // adds, or replaces the preset of its name
  std::optional<QString> Remove(const QString& name);
  std::optional<QString> KeepLastUsed(const CompositionOptions& options, const QString& preset);

  // The settings last used. The instrument's are kept in the file; the
  // file's choices (symbols left out, ratios, formula base) only in memory,
  // for the files shown until the program closes; the reference row never,
  // since it names a row of one file. A value that does not read is left
  // to the tool's assumption (or, for γ, not given).
  const CompositionOptions& LastOptions() const { return lastOptions_; }
  // The preset last active, when it still exists and holds the last
  // settings' values; else empty.
  QString LastPreset() const;

  // The inputs of the overlayer thickness last given (settings_thickness.cpp);
  // a number that does not read, or is not above 0, is not given.
  const ThicknessRequest& LastThicknessInputs() const { return lastThickness_; }
  std::optional<QString> KeepThicknessInputs(const ThicknessRequest& inputs);

  // Where the user left off (session_settings.cpp). Each is written at
  // once; a file that cannot be written leaves them in memory for this
  // run, without a box, since nothing the user asked for is lost.
  // The files last read, most recent first, at most kRecentFileCount.
  const QStringList& RecentFiles() const { return recentFiles_; }
  void KeepRecentFile(const QString& path);  // made absolute, moved to the front
  void ClearRecentFiles();
  // The folder the dialog last went to; empty when none is kept.
  QString LastFolder(DialogFolder dialog) const;
  void KeepLastFolder(DialogFolder dialog, const QString& folder);
  // A window's place, by the window's name, as it was last left.
  std::optional<WindowPlace> Place(const QString& window) const;
  void KeepPlace(const QString& window, const WindowPlace& place);

 private:
  void LoadSession();
  explicit SettingsStore(std::unique_ptr<QSettings> settings);
  void Load();
  void LoadThickness();
  std::optional<QString> WritePresets();
  std::optional<QString> Sync();

  std::unique_ptr<QSettings> settings_;  // none: kept in memory
  std::vector<InstrumentPreset> presets_;
  CompositionOptions lastOptions_;
  QString lastPreset_;
  ThicknessRequest lastThickness_;
  QStringList recentFiles_;
  QHash<int, QString> lastFolders_;  // by DialogFolder
  QHash<QString, WindowPlace> places_;
};

// The name the Composition tab and an image show for the options: the
// preset when one of that name exists and holds exactly these values,
// else empty (unsaved settings).
QString ActivePreset(const SettingsStore& store, const QString& preset, const CompositionOptions& options);

}  // namespace orvellan::forms
