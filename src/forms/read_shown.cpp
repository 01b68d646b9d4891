#include "forms/read_shown.h"

#include <QFileInfo>

#include "reader/exchange_reader.h"

namespace orvellan::forms {

ReadShown MakeReadShown(QString path, std::shared_ptr<const ReadResult> result, DecimalSeparator separator,
                        const CompositionOptions& settings, QString preset, const ThicknessRequest& thicknessInputs) {
  ReadShown shown{std::move(path), std::move(result), separator, settings, std::move(preset), nullptr, {}, nullptr};
  if (shown.result) shown.composition = std::make_shared<const Composition>(ComputeComposition(*shown.result, settings));
  return WithThickness(std::move(shown), thicknessInputs);
}

ReadShown WithThickness(ReadShown shown, const ThicknessRequest& inputs) {
  shown.thicknessInputs = inputs;
  shown.thickness = shown.result ? std::make_shared<const Thickness>(ComputeThickness(*shown.result, inputs)) : nullptr;
  return shown;
}

QString CompanionNote(const ReadShown& shown) {
  if (!shown.result) return QStringLiteral("No file read yet: open one with File > Open...");
  const QString name = QFileInfo(shown.path).fileName();
  switch (shown.result->status) {
    case ReadStatus::Read: return {};
    case ReadStatus::IllegalHeader:
    case ReadStatus::IllegalVersion:
      return QStringLiteral("Nothing to show: %1 was refused (%2).")
          .arg(name, QString::fromLatin1(RefusalMessage(shown.result->status)));
    case ReadStatus::Failed:
      return QStringLiteral("Nothing to show: %1 could not be read (%2).")
          .arg(name, QString::fromLocal8Bit(Description(*shown.result->failure)));
  }
  return {};
}

}  // namespace orvellan::forms
