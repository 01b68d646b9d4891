#include <QFile>
#include <QRect>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <set>

#include "checks.h"
#include "export/option_table.h"
#include "forms/settings_store.h"

namespace orvellan::fuzz {

namespace {

using forms::InstrumentPreset;
using forms::SettingsStore;

void CheckInstrument(const InstrumentSettings& instrument) {
  const auto taken = [](Option option, const std::optional<double>& value) {
    return !value || NamesOf(option).TakesNumber(*value);
  };
  Require(taken(Option::Angle, instrument.angleDegrees) && taken(Option::AngleTolerance, instrument.angleTolerance) &&
              taken(Option::FatExponent, instrument.fatExponent) &&
              taken(Option::WorkFunction, instrument.workFunction),
          "an instrument value within its range");
}

void CheckRow(const ElementRowName& name) {
  if (!name.Given()) {
    Require(name == ElementRowName{}, "a row not kept is no part of one");
    return;
  }
  Require(!name.number && !name.symbol.empty() && !name.line.empty() && name.occurrence >= 1,
          "a kept row is a symbol and a line");
}

}  // namespace

void CheckSettings(std::string_view bytes) {
  // A fresh name each time: QSettings keeps what it read of a file by name.
  static QTemporaryDir dir;
  static unsigned long long count = 0;
  const QString path = dir.filePath(QStringLiteral("settings-%1.ini").arg(++count));
  std::ofstream(path.toStdString(), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  {
    const SettingsStore store(path);
    std::set<QString> names;
    for (const InstrumentPreset& preset : store.Presets()) {
      Require(!preset.name.isEmpty() && preset.name == preset.name.trimmed(), "a preset has a name");
      Require(names.insert(preset.name).second, "one preset a name");
      CheckInstrument(preset.instrument);
    }
    CheckInstrument(store.LastOptions().instrument);
    const ThicknessRequest& thickness = store.LastThicknessInputs();
    const auto positive = [](const std::optional<double>& v) { return !v || (std::isfinite(*v) && *v > 0.0); };
    Require(positive(thickness.attenuationLength) && positive(thickness.bulkRatio), "L and R∞ above 0 or none");
    CheckRow(thickness.overlayer);
    CheckRow(thickness.substrate);
    QStringList recent = store.RecentFiles();
    Require(recent.size() <= forms::kRecentFileCount && recent.removeDuplicates() == 0 && !recent.contains(QString()),
            "at most ten recent files, each once");
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(QStringLiteral("windows"));
    for (const QString& window : file.childGroups()) {
      const std::optional<forms::WindowPlace> place = store.Place(window);
      Require(!place || place->normal.isValid(), "a window's place a valid rectangle");
    }
  }
  QFile::remove(path);
}

}  // namespace orvellan::fuzz
