#include "forms/settings_store.h"

#include <QDir>
#include <QSettings>
#include <QStringList>
#include <algorithm>

#include "forms/user_input.h"
#include "common/number_text.h"
#include "export/option_table.h"

namespace orvellan::forms {

namespace {

QString Words(double value) { return QString::fromStdString(NumberText(value, number_style::kWords)); }

// A number as the file keeps it: the shortest text that reads back, with a point.
QString Stored(const std::optional<double>& value) {
  return value ? QString::fromStdString(NumberText(*value, number_style::kCsvExact)) : QString();
}

QString Key(Option option) { return QString::fromLatin1(NamesOf(option).settingsKey); }

// A kept number: none when empty; false when it does not read or lies
// outside its range.
bool Read(const QSettings& settings, Option option, std::optional<double>& value) {
  const QString key = QString::fromLatin1(NamesOf(option).settingsKey);
  const NumberRange range = NamesOf(option).range.value_or(NumberRange{});
  const QString text = settings.value(key).toString().trimmed();
  value.reset();
  if (text.isEmpty()) return true;
  const std::optional<double> read = ParseUserNumber(text);
  if (!read || !range.Holds(*read)) return false;
  value = read;
  return true;
}

// The instrument's values, written under the current group or array entry.
void WriteInstrument(QSettings& settings, const InstrumentPreset& preset) {
  settings.setValue(Key(Option::Angle), Stored(preset.instrument.angleDegrees));
  settings.setValue(Key(Option::AngleTolerance), Stored(preset.instrument.angleTolerance));
  settings.setValue(Key(Option::FatExponent), Stored(preset.instrument.fatExponent));
  settings.setValue(Key(Option::SeahDench), preset.instrument.seahDenchForJabl);
  settings.setValue(Key(Option::WorkFunction), Stored(preset.instrument.workFunction));
}

// False when a value does not read: the preset could give wrong results.
bool ReadInstrument(const QSettings& settings, InstrumentPreset& preset) {
  bool whole = Read(settings, Option::Angle, preset.instrument.angleDegrees);
  whole = Read(settings, Option::AngleTolerance, preset.instrument.angleTolerance) && whole;
  whole = Read(settings, Option::FatExponent, preset.instrument.fatExponent) && whole;
  whole = Read(settings, Option::WorkFunction, preset.instrument.workFunction) && whole;
  preset.instrument.seahDenchForJabl = settings.value(Key(Option::SeahDench), false).toBool();
  return whole;
}

// The file's choices: kept for the session, never written.
constexpr Option kSessionOptions[] = {Option::Exclude, Option::Ratio, Option::Formula};

const QString kPresets = QStringLiteral("presets");
const QString kLast = QStringLiteral("lastUsed");

}  // namespace

InstrumentPreset PresetOf(const QString& name, const CompositionOptions& options) {
  return {name, options.instrument};
}

CompositionOptions WithPreset(CompositionOptions options, const InstrumentPreset& preset) {
  options.instrument = preset.instrument;
  return options;
}

bool SameInstrument(const InstrumentPreset& preset, const CompositionOptions& options) {
  return PresetOf(preset.name, options) == preset;
}

QString InstrumentWords(const QString& preset, const CompositionOptions& options) {
  QString words = preset.isEmpty() ? QStringLiteral("Instrument, unsaved settings: ")
                                   : QStringLiteral("Instrument preset \u201C%1\u201D: ").arg(preset);
  if (options.instrument.angleDegrees) {
    words += QStringLiteral("\u03B3 = ") + Words(*options.instrument.angleDegrees) + QStringLiteral("\u00B0");
    if (options.instrument.angleTolerance) words += QStringLiteral(" \u00B1 ") + Words(*options.instrument.angleTolerance) + QStringLiteral("\u00B0");
  } else {
    words += QStringLiteral("\u03B3 not given");
    if (options.instrument.angleTolerance) words += QStringLiteral(" (\u00B1 ") + Words(*options.instrument.angleTolerance) + QStringLiteral("\u00B0)");
  }
  words += options.instrument.fatExponent ? QStringLiteral(", FAT exponent ") + Words(*options.instrument.fatExponent)
                               : QStringLiteral(", FAT exponent assumed (") + Words(kAssumedFatExponent) + QLatin1Char(')');
  words += options.instrument.seahDenchForJabl ? QStringLiteral(", Seah & Dench for IMFP JABL: yes")
                                    : QStringLiteral(", Seah & Dench for IMFP JABL: no");
  words += options.instrument.workFunction
               ? QStringLiteral(", \u03C6 = ") + Words(*options.instrument.workFunction) + QStringLiteral(" eV")
               : QStringLiteral(", \u03C6 assumed (") + Words(kAssumedWorkFunction) + QStringLiteral(" eV)");
  return words;
}

SettingsStore::SettingsStore() = default;

SettingsStore::SettingsStore(const QString& fileName)
    : SettingsStore(std::make_unique<QSettings>(fileName, QSettings::IniFormat)) {}

SettingsStore::SettingsStore(std::unique_ptr<QSettings> settings) : settings_(std::move(settings)) { Load(); }

std::unique_ptr<SettingsStore> SettingsStore::AtPlatformPlace() {
  // The file named once, so that the path below leaves it where it is.
  const QString fileName = QSettings().fileName();
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
  // Qt's file dialog writes its history to a settings file of Qt's own, in
  // the same scope, whenever one closes; the program writes no file but
  // its own, so that scope points where nothing can be made.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
#endif
  return std::unique_ptr<SettingsStore>(new SettingsStore(std::make_unique<QSettings>(fileName, QSettings::NativeFormat)));
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::FileName() const { return settings_ ? settings_->fileName() : QString(); }

const InstrumentPreset* SettingsStore::Preset(const QString& name) const {
  const auto found = std::find_if(presets_.begin(), presets_.end(), [&](const InstrumentPreset& p) { return p.name == name; });
  return found != presets_.end() ? &*found : nullptr;
}

void SettingsStore::Load() {
  QSettings& settings = *settings_;
  // A size edited past the entries the file holds would have the start
  // walk empty entries for minutes: no more than there are.
  const int count = settings.beginReadArray(kPresets);
  const int entries = std::min(count, static_cast<int>(settings.childGroups().size()));
  for (int i = 0; i < entries; ++i) {
    settings.setArrayIndex(i);
    InstrumentPreset preset;
    preset.name = settings.value(QStringLiteral("name")).toString().trimmed();
    if (ReadInstrument(settings, preset) && !preset.name.isEmpty() && Preset(preset.name) == nullptr) {
      presets_.push_back(preset);
    }
  }
  settings.endArray();

  settings.beginGroup(kLast);
  InstrumentPreset last;
  ReadInstrument(settings, last);  // what does not read is left to the assumptions
  lastOptions_ = WithPreset({}, last);  // the file's choices, kept there by older versions, are not read
  lastPreset_ = settings.value(QStringLiteral("preset")).toString();
  settings.endGroup();
  LoadThickness();
  LoadSession();
}

std::optional<QString> SettingsStore::Sync() {
  if (!settings_) return std::nullopt;
  // The file's choices belong to the session: what an older version kept goes.
  for (const Option option : kSessionOptions) settings_->remove(kLast + QLatin1Char('/') + Key(option));
  settings_->sync();
  if (settings_->status() == QSettings::NoError) return std::nullopt;
  return QStringLiteral("The settings file %1 could not be written.").arg(QDir::toNativeSeparators(settings_->fileName()));
}

std::optional<QString> SettingsStore::WritePresets() {
  if (!settings_) return std::nullopt;
  settings_->remove(kPresets);
  settings_->beginWriteArray(kPresets, static_cast<int>(presets_.size()));
  for (std::size_t i = 0; i < presets_.size(); ++i) {
    settings_->setArrayIndex(static_cast<int>(i));
    settings_->setValue(QStringLiteral("name"), presets_[i].name);
    WriteInstrument(*settings_, presets_[i]);
  }
  settings_->endArray();
  return Sync();
}

std::optional<QString> SettingsStore::Keep(const InstrumentPreset& preset) {
  const auto found = std::find_if(presets_.begin(), presets_.end(), [&](const InstrumentPreset& p) { return p.name == preset.name; });
  if (found != presets_.end()) {
    *found = preset;
  } else {
    presets_.push_back(preset);
  }
  return WritePresets();
}

std::optional<QString> SettingsStore::Remove(const QString& name) {
  std::erase_if(presets_, [&](const InstrumentPreset& p) { return p.name == name; });
  return WritePresets();
}

std::optional<QString> SettingsStore::KeepLastUsed(const CompositionOptions& options, const QString& preset) {
  lastOptions_ = options;
  lastOptions_.referenceRow.reset();
  lastPreset_ = preset;
  if (!settings_) return std::nullopt;
  settings_->beginGroup(kLast);
  WriteInstrument(*settings_, PresetOf(preset, options));
  settings_->setValue(QStringLiteral("preset"), preset);
  settings_->endGroup();
  return Sync();
}

QString SettingsStore::LastPreset() const { return ActivePreset(*this, lastPreset_, lastOptions_); }

QString ActivePreset(const SettingsStore& store, const QString& preset, const CompositionOptions& options) {
  const InstrumentPreset* kept = preset.isEmpty() ? nullptr : store.Preset(preset);
  return kept != nullptr && SameInstrument(*kept, options) ? preset : QString();
}

}  // namespace orvellan::forms
