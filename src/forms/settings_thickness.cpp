// The thickness inputs' part of the settings file, apart from the presets.
#include <QSettings>
#include <charconv>
#include <cmath>

#include "forms/settings_store.h"
#include "forms/user_input.h"

namespace orvellan::forms {

namespace {

const QString kThickness = QStringLiteral("thickness");
const QString kEmission = QStringLiteral("emission");
const QString kTakeOff = QStringLiteral("take-off");

QString Stored(const std::optional<double>& value) {
  if (!value) return {};
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, *value);
  return QString::fromLatin1(text, written.ptr - text);
}

// L and R∞ are only meaningful above 0; the engine says so for a value the
// user types, a hand-edited file's is dropped.
std::optional<double> Positive(const QSettings& settings, const QString& key) {
  const std::optional<double> value = ParseUserNumber(settings.value(key).toString());
  if (value && *value > 0.0 && std::isfinite(*value)) return value;
  return std::nullopt;
}

}  // namespace

void SettingsStore::LoadThickness() {
  QSettings& settings = *settings_;
  settings.beginGroup(kThickness);
  lastThickness_.overlayer = settings.value(QStringLiteral("overlayerRow")).toString().trimmed().toStdString();
  lastThickness_.substrate = settings.value(QStringLiteral("substrateRow")).toString().trimmed().toStdString();
  lastThickness_.attenuationLength = Positive(settings, QStringLiteral("attenuationLength"));
  lastThickness_.bulkRatio = Positive(settings, QStringLiteral("bulkRatio"));
  const QString tiltIs = settings.value(QStringLiteral("tiltIs")).toString().trimmed();
  if (tiltIs == kEmission) lastThickness_.tiltIs = TiltIs::Emission;
  if (tiltIs == kTakeOff) lastThickness_.tiltIs = TiltIs::TakeOff;
  settings.endGroup();
}

std::optional<QString> SettingsStore::KeepThicknessInputs(const ThicknessInputs& inputs) {
  lastThickness_ = inputs;
  if (!settings_) return std::nullopt;
  settings_->beginGroup(kThickness);
  settings_->setValue(QStringLiteral("overlayerRow"), QString::fromStdString(inputs.overlayer));
  settings_->setValue(QStringLiteral("substrateRow"), QString::fromStdString(inputs.substrate));
  settings_->setValue(QStringLiteral("attenuationLength"), Stored(inputs.attenuationLength));
  settings_->setValue(QStringLiteral("bulkRatio"), Stored(inputs.bulkRatio));
  settings_->setValue(QStringLiteral("tiltIs"), !inputs.tiltIs                          ? QString()
                                                : *inputs.tiltIs == TiltIs::Emission ? kEmission
                                                                                     : kTakeOff);
  settings_->endGroup();
  return Sync();
}

}  // namespace orvellan::forms
