// The thickness inputs' part of the settings file, apart from the presets.
#include <QSettings>
#include <cmath>

#include "common/number_text.h"
#include "export/option_table.h"
#include "forms/settings_store.h"
#include "forms/user_input.h"

namespace orvellan::forms {

namespace {

const QString kThickness = QStringLiteral("thickness");

QString Key(ThicknessInput input) { return QString::fromLatin1(NamesOf(input).settingsKey); }

QString Stored(const std::optional<double>& value) {
  return value ? QString::fromStdString(NumberText(*value, number_style::kCsvExact)) : QString();
}

// L and R∞ are only meaningful above 0; the engine says so for a value the
// user types, a hand-edited file's is dropped.
std::optional<double> Positive(const QSettings& settings, const QString& key) {
  const std::optional<double> value = ParseUserNumber(settings.value(key).toString());
  if (value && *value > 0.0 && std::isfinite(*value)) return value;
  return std::nullopt;
}

// A row is kept by its symbol, line, state and occurrence, never by its
// number, which would pick another element in the next file. A settings
// file that kept one as "Si 2p SiO2" still reads; a bare number does not.
ElementRowName ReadRow(QSettings& settings, const QString& key) {
  ElementRowName name;
  if (settings.childGroups().contains(key)) {
    settings.beginGroup(key);
    name.symbol = settings.value(QStringLiteral("symbol")).toString().trimmed().toStdString();
    name.line = settings.value(QStringLiteral("line")).toString().trimmed().toStdString();
    name.state = settings.value(QStringLiteral("state")).toString().trimmed().toStdString();
    bool whole = false;
    const int occurrence = settings.value(QStringLiteral("occurrence"), 1).toInt(&whole);
    name.occurrence = whole && occurrence >= 1 ? static_cast<std::size_t>(occurrence) : 1;
    settings.endGroup();
    if (name.symbol.empty() || name.line.empty()) name = {};  // half a name is none
    return name;
  }
  const std::optional<ElementRowName> named = ParseElementRowName(settings.value(key).toString().toStdString());
  return named && !named->number ? *named : ElementRowName{};
}

void WriteRow(QSettings& settings, const QString& key, const ElementRowName& name) {
  settings.remove(key);
  if (name.symbol.empty()) return;
  settings.beginGroup(key);
  settings.setValue(QStringLiteral("symbol"), QString::fromStdString(name.symbol));
  settings.setValue(QStringLiteral("line"), QString::fromStdString(name.line));
  settings.setValue(QStringLiteral("state"), QString::fromStdString(name.state));
  settings.setValue(QStringLiteral("occurrence"), static_cast<qulonglong>(name.occurrence));
  settings.endGroup();
}

}  // namespace

void SettingsStore::LoadThickness() {
  QSettings& settings = *settings_;
  settings.beginGroup(kThickness);
  lastThickness_.overlayer = ReadRow(settings, Key(ThicknessInput::Overlayer));
  lastThickness_.substrate = ReadRow(settings, Key(ThicknessInput::Substrate));
  lastThickness_.attenuationLength = Positive(settings, Key(ThicknessInput::AttenuationLength));
  lastThickness_.bulkRatio = Positive(settings, Key(ThicknessInput::BulkRatio));
  lastThickness_.tiltIs = TiltIsOfWord(settings.value(Key(ThicknessInput::TiltIs)).toString().trimmed().toStdString());
  // Only a kept "true" takes them in: anything else leaves the limit on.
  lastThickness_.includeGrazing =
      settings.value(Key(ThicknessInput::IncludeGrazing)).toString().trimmed() == QStringLiteral("true");
  settings.endGroup();
}

std::optional<QString> SettingsStore::KeepThicknessInputs(const ThicknessRequest& inputs) {
  lastThickness_ = inputs;
  if (!settings_) return std::nullopt;
  settings_->beginGroup(kThickness);
  WriteRow(*settings_, Key(ThicknessInput::Overlayer), inputs.overlayer);
  WriteRow(*settings_, Key(ThicknessInput::Substrate), inputs.substrate);
  settings_->setValue(Key(ThicknessInput::AttenuationLength), Stored(inputs.attenuationLength));
  settings_->setValue(Key(ThicknessInput::BulkRatio), Stored(inputs.bulkRatio));
  settings_->setValue(Key(ThicknessInput::TiltIs),
                      inputs.tiltIs ? QString::fromLatin1(TiltIsWord(*inputs.tiltIs)) : QString());
  settings_->setValue(Key(ThicknessInput::IncludeGrazing),
                      inputs.includeGrazing ? QStringLiteral("true") : QStringLiteral("false"));
  settings_->endGroup();
  return Sync();
}

}  // namespace orvellan::forms
