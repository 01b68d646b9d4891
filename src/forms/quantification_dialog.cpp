#include "forms/quantification_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>
#include <algorithm>
#include <string>

#include "export/composition_words.h"
#include "export/option_table.h"
#include "forms/part_names.h"
#include "forms/settings_store.h"
#include "forms/user_input.h"
#include "forms/user_dialogs.h"

namespace orvellan::forms {

namespace {


QLineEdit* NewField(const QString& name, const QString& placeholder, QLatin1StringView objectName, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(objectName);
  field->setAccessibleName(name);
  field->setPlaceholderText(placeholder);
  return field;
}

// WCAG 2's relative luminance of a colour, and the contrast of two.
double Luminance(const QColor& colour) {
  const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}
double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The text's colour moved toward the background, as far as still reads
// (a contrast of 4.5:1): dimmed, since it explains and is not a choice, yet
// never the pale grey of a disabled text.
QColor HintColour(const QPalette& palette, QPalette::ColorGroup group) {
  const QColor text = palette.color(group, QPalette::WindowText);
  const QColor background = palette.color(group, QPalette::Window);
  for (int percent = 50; percent > 0; percent -= 5) {
    const double t = percent / 100.0;
    const QColor mixed = QColor::fromRgbF(static_cast<float>(text.redF() + (background.redF() - text.redF()) * t),
                                          static_cast<float>(text.greenF() + (background.greenF() - text.greenF()) * t),
                                          static_cast<float>(text.blueF() + (background.blueF() - text.blueF()) * t));
    if (Contrast(mixed, background) >= 4.5) return mixed;
  }
  return text;
}

QLabel* Hint(const QString& text, QWidget* parent) {
  auto* hint = new QLabel(text, parent);
  hint->setWordWrap(true);
  hint->setTextFormat(Qt::PlainText);
  QPalette palette = hint->palette();
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::WindowText, HintColour(palette, group));
  }
  hint->setPalette(palette);
  return hint;
}

QString RangeWords(NumberRange range, const QString& unit) {
  return EditableNumber(range.low).replace(QLatin1Char('-'), QChar(0x2212)) + QStringLiteral(" to ") +
         EditableNumber(range.high) + unit;
}

QString Label(Option option) { return QString::fromUtf8(NamesOf(option).label); }
QString Unit(Option option) { return QString::fromUtf8(NamesOf(option).unit); }
NumberRange RangeOf(Option option) { return NamesOf(option).range.value_or(NumberRange{}); }

const QString kAngleName = Label(Option::Angle);
const QString kToleranceName = Label(Option::AngleTolerance);
const QString kFatName = Label(Option::FatExponent);
const QString kWorkFunctionName = Label(Option::WorkFunction);
const QString kExcludeName = Label(Option::Exclude);
const QString kRatiosName = Label(Option::Ratio);
const QString kFormulaName = Label(Option::Formula);
const QString kUnsaved = QStringLiteral("Unsaved settings");

// An element symbol as typed: letters only.
bool IsSymbol(const QString& text) {
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

}  // namespace

QuantificationDialog::QuantificationDialog(const CompositionOptions& options, QWidget* parent,
                                           const QuantificationContext& context)
    : QDialog(parent), options_(options), store_(context.store), dialogs_(context.dialogs) {
  setObjectName(QStringLiteral("quantificationDialog"));
  setWindowTitle(QStringLiteral("Quantification settings"));

  // The instrument: what a preset holds.
  auto* instrument = new QGroupBox(QStringLiteral("Instrument"), this);
  preset_ = new QComboBox(instrument);
  preset_->setObjectName(part_names::kPreset);
  preset_->setAccessibleName(QStringLiteral("Preset"));
  savePreset_ = new QPushButton(QStringLiteral("Save as preset..."), instrument);
  savePreset_->setObjectName(part_names::kSavePreset);
  deletePreset_ = new QPushButton(QStringLiteral("Delete preset"), instrument);
  deletePreset_->setObjectName(part_names::kDeletePreset);
  // Enter is OK's, even after one of these was clicked.
  savePreset_->setAutoDefault(false);
  deletePreset_->setAutoDefault(false);
  angleGiven_ = new QCheckBox(kAngleName + QStringLiteral(" (\u00B0):"), instrument);
  angleGiven_->setObjectName(part_names::kAngleGiven);
  angle_ = NewField(kAngleName, RangeWords(RangeOf(Option::Angle), Unit(Option::Angle)), part_names::kAngle, instrument);
  angleTolerance_ = NewField(kToleranceName, QStringLiteral("none: \u03B3 taken as exact"),
                             part_names::kAngleTolerance, instrument);
  fatExponent_ = NewField(kFatName, EditableNumber(kAssumedFatExponent) + QStringLiteral(", assumed"),
                          part_names::kFatExponent, instrument);
  seahDench_ = new QCheckBox(QStringLiteral("Read IMFP JABL's class as a class of Seah && Dench (1979)"), instrument);
  seahDench_->setObjectName(part_names::kSeahDench);
  workFunction_ = NewField(kWorkFunctionName, EditableNumber(kAssumedWorkFunction) + QStringLiteral(", assumed"),
                           part_names::kWorkFunction, instrument);

  // The file: what only makes sense for the rows of one.
  auto* file = new QGroupBox(QStringLiteral("This file"), this);
  referenceRow_ = new QComboBox(file);
  referenceRow_->setObjectName(part_names::kReferenceRow);
  referenceRow_->setAccessibleName(QStringLiteral("Reference row"));
  referenceRow_->addItem(QStringLiteral("Automatic (first F 1s, else C 1s, else first row)"), -1);
  for (std::size_t i = 0; i < context.rows.size(); ++i) {
    referenceRow_->addItem(QStringLiteral("Row %1: %2").arg(i + 1).arg(context.rows[i]), static_cast<int>(i));
  }
  if (options.referenceRow) {
    int shown = referenceRow_->findData(static_cast<int>(*options.referenceRow));
    if (shown < 0) {  // kept from another file: said, not dropped
      referenceRow_->addItem(QStringLiteral("Row %1 (not in this file)").arg(*options.referenceRow + 1),
                             static_cast<int>(*options.referenceRow));
      shown = referenceRow_->count() - 1;
    }
    referenceRow_->setCurrentIndex(shown);
  }
  exclude_ = NewField(kExcludeName, QStringLiteral("none; e.g. C"), part_names::kExclude, file);
  ratios_ = NewField(kRatiosName, QStringLiteral("none; e.g. O/Si, 3/1"), part_names::kRatios, file);
  formulaBase_ = NewField(kFormulaName, QStringLiteral("none; e.g. Si"), part_names::kFormulaBase, file);
  QStringList excluded;
  for (const std::string& symbol : options.exclude) excluded << QString::fromStdString(symbol);
  exclude_->setText(excluded.join(QStringLiteral(", ")));
  QStringList ratios;
  for (const std::string& ratio : options.ratios) ratios << QString::fromStdString(ratio);
  ratios_->setText(ratios.join(QStringLiteral(", ")));
  formulaBase_->setText(QString::fromStdString(options.formulaBase.value_or(std::string())));

  problem_ = new QLabel(this);
  problem_->setObjectName(part_names::kProblem);
  problem_->setWordWrap(true);
  problem_->setTextFormat(Qt::PlainText);
  problem_->hide();

  ShowPreset(PresetOf({}, options));
  FillPresets(context.preset);
  for (QLineEdit* field : {angle_, angleTolerance_, fatExponent_, workFunction_, exclude_, ratios_, formulaBase_}) {
    connect(field, &QLineEdit::textEdited, problem_, &QWidget::hide);
  }
  for (QLineEdit* field : {angle_, angleTolerance_, fatExponent_, workFunction_}) {
    connect(field, &QLineEdit::textEdited, this, &QuantificationDialog::Unsaved);
  }
  connect(seahDench_, &QCheckBox::toggled, this, &QuantificationDialog::Unsaved);
  // Never a suggested angle: ticked, the field waits for the user's own.
  // The focus stays on the box: Tab goes on to γ, as the keys' order says.
  connect(angleGiven_, &QCheckBox::toggled, this, [this](bool given) {
    Unsaved();
    angle_->setEnabled(given);
    angleTolerance_->setEnabled(given);
    if (!given) {
      angle_->clear();
      angleTolerance_->clear();
    }
  });
  connect(preset_, &QComboBox::activated, this, &QuantificationDialog::PresetChosen);
  connect(savePreset_, &QPushButton::clicked, this, &QuantificationDialog::SavePreset);
  connect(deletePreset_, &QPushButton::clicked, this, &QuantificationDialog::DeletePreset);

  auto* presetRow = new QHBoxLayout;
  presetRow->addWidget(preset_, 1);
  presetRow->addWidget(savePreset_);
  presetRow->addWidget(deletePreset_);
  auto* instrumentForm = new QFormLayout(instrument);
  instrumentForm->addRow(QStringLiteral("Preset:"), presetRow);
  if (store_ == nullptr) {  // nowhere to keep one
    for (QWidget* part : {static_cast<QWidget*>(preset_), static_cast<QWidget*>(savePreset_),
                          static_cast<QWidget*>(deletePreset_), instrumentForm->labelForField(presetRow)}) {
      part->hide();
    }
  }
  instrumentForm->addRow(angleGiven_, angle_);
  instrumentForm->addRow(Hint(QStringLiteral("Needed by the angular correction REIL; an instrument constant that no "
                                             "file holds, so it is never assumed."),
                              instrument));
  instrumentForm->addRow(kToleranceName + QStringLiteral(", \u00B1 (\u00B0):"), angleTolerance_);
  instrumentForm->addRow(Hint(QStringLiteral("How far \u03B3 may be off (") + RangeWords(RangeOf(Option::AngleTolerance), Unit(Option::AngleTolerance)) +
                                  QStringLiteral("); the results show how far that moves them."),
                              instrument));
  instrumentForm->addRow(QStringLiteral("Transmission exponent under FAT, T \u221D E^x:"), fatExponent_);
  instrumentForm->addRow(Hint(QStringLiteral("\u22121 for an ideal analyser at constant pass energy; real ones lie "
                                             "between \u22120.5 and \u22121. Left empty, \u22121 is assumed and the "
                                             "results show how far that range moves them."),
                              instrument));
  instrumentForm->addRow(seahDench_);
  instrumentForm->addRow(Hint(QStringLiteral("No formula is known under the method word JABL; this reads ELEM, INOR, "
                                             "POLY as the three classes of Seah & Dench, as an assumption."),
                              instrument));
  instrumentForm->addRow(kWorkFunctionName + QStringLiteral(" (eV):"), workFunction_);

  auto* fileForm = new QFormLayout(file);
  // A narrow window (a large scale) puts a field under its label, never
  // cuts the label short.
  instrumentForm->setRowWrapPolicy(QFormLayout::WrapLongRows);
  fileForm->setRowWrapPolicy(QFormLayout::WrapLongRows);
  fileForm->addRow(Hint(QStringLiteral("Kept for the files shown until Orvellan closes; not saved."), file));
  fileForm->addRow(QStringLiteral("Sensitivity factors relative to:"), referenceRow_);
  fileForm->addRow(kExcludeName + QStringLiteral(":"), exclude_);
  fileForm->addRow(Hint(QStringLiteral("Element symbols, e.g. C for adventitious carbon: the others add up to "
                                       "100 at.%."),
                        file));
  fileForm->addRow(kRatiosName + QStringLiteral(":"), ratios_);
  fileForm->addRow(Hint(QStringLiteral("Separated by commas; each side element symbols or element row numbers "
                                       "from 1, joined by +: O/Si, O+N/Si, 3/1."),
                        file));
  fileForm->addRow(kFormulaName + QStringLiteral(":"), formulaBase_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                       QDialogButtonBox::RestoreDefaults, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  buttons->button(QDialogButtonBox::RestoreDefaults)->setAutoDefault(false);
  connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this, [this] {
    ShowPreset(PresetOf({}, CompositionOptions{}));
    Unsaved();
    referenceRow_->setCurrentIndex(0);
    exclude_->clear();
    ratios_->clear();
    formulaBase_->clear();
    problem_->hide();
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(instrument);
  layout->addWidget(file);
  layout->addWidget(problem_);
  layout->addWidget(buttons);
  setMinimumWidth(fontMetrics().averageCharWidth() * 70);  // hints in lines that read well
}

void QuantificationDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FitHeight();
}

void QuantificationDialog::FitHeight() {
  QLayout* parts = layout();
  parts->activate();
  // On a short screen (a large scale), wider for fewer lines.
  const QRect screen = this->screen() != nullptr ? this->screen()->availableGeometry() : QRect();
  int width = this->width();
  while (parts->totalHeightForWidth(width) > screen.height() && width + 40 <= screen.width()) width += 40;
  resize(width, std::max(height(), parts->totalHeightForWidth(width)));
  // The form reckons a wrapped row at another width than it gives it: each
  // wrapped text is held to the height of its own width.
  for (QLabel* label : findChildren<QLabel*>()) {
    if (label->wordWrap() && !label->isHidden()) label->setMinimumHeight(std::max(0, label->heightForWidth(label->width())));
  }
  parts->activate();
  resize(width, std::max({height(), parts->totalHeightForWidth(width), minimumSizeHint().height()}));
}

void QuantificationDialog::ShowPreset(const InstrumentPreset& preset) {
  // Filled, not edited: the preset chosen stays chosen.
  const QSignalBlocker angleBlocker(angleGiven_);
  const QSignalBlocker seahDenchBlocker(seahDench_);
  angleGiven_->setChecked(preset.instrument.angleDegrees.has_value());
  angle_->setText(EditableNumber(preset.instrument.angleDegrees));
  angleTolerance_->setText(preset.instrument.angleDegrees ? EditableNumber(preset.instrument.angleTolerance) : QString());
  angle_->setEnabled(angleGiven_->isChecked());
  angleTolerance_->setEnabled(angleGiven_->isChecked());
  fatExponent_->setText(EditableNumber(preset.instrument.fatExponent));
  seahDench_->setChecked(preset.instrument.seahDenchForJabl);
  workFunction_->setText(EditableNumber(preset.instrument.workFunction));
}

void QuantificationDialog::FillPresets(const QString& current) {
  const QSignalBlocker blocker(preset_);
  preset_->clear();
  preset_->addItem(kUnsaved, QString());
  if (store_ != nullptr) {
    for (const InstrumentPreset& preset : store_->Presets()) preset_->addItem(preset.name, preset.name);
  }
  preset_->setCurrentIndex(std::max(0, current.isEmpty() ? 0 : preset_->findData(current)));
  deletePreset_->setEnabled(preset_->currentIndex() > 0);
}

QString QuantificationDialog::SelectedPreset() const { return preset_->currentData().toString(); }

void QuantificationDialog::PresetChosen() {
  deletePreset_->setEnabled(preset_->currentIndex() > 0);
  const InstrumentPreset* preset = store_ != nullptr ? store_->Preset(SelectedPreset()) : nullptr;
  if (preset == nullptr) return;
  ShowPreset(*preset);
  problem_->hide();
}

void QuantificationDialog::Unsaved() {
  const QSignalBlocker blocker(preset_);
  preset_->setCurrentIndex(0);
  deletePreset_->setEnabled(false);
}

void QuantificationDialog::SavePreset() {
  if (store_ == nullptr || dialogs_ == nullptr) return;
  CompositionOptions taken;
  if (!TakeInstrument(taken)) return;  // the file's choices are no part of a preset
  const std::optional<QString> typed = dialogs_->AskText(this, QStringLiteral("Save as preset"),
                                                         QStringLiteral("Name of the instrument preset:"),
                                                         SelectedPreset());
  if (!typed) return;
  const QString name = typed->simplified();
  if (name.isEmpty()) return;
  if (store_->Preset(name) != nullptr &&
      !dialogs_->Confirm(this, QStringLiteral("A preset named \u201C%1\u201D exists.\nDo you want to replace it?").arg(name))) {
    return;
  }
  const std::optional<QString> failure = store_->Keep(PresetOf(name, taken));
  if (failure) dialogs_->ShowMessage(this, MessageIcon::Critical, *failure);
  FillPresets(name);
}

void QuantificationDialog::DeletePreset() {
  const QString name = SelectedPreset();
  if (store_ == nullptr || dialogs_ == nullptr || name.isEmpty()) return;
  if (!dialogs_->Confirm(this, QStringLiteral("Delete the preset \u201C%1\u201D?").arg(name))) return;
  const std::optional<QString> failure = store_->Remove(name);
  if (failure) dialogs_->ShowMessage(this, MessageIcon::Critical, *failure);
  FillPresets({});  // the values stay in the fields, now unsaved
}

void QuantificationDialog::ShowProblem(QWidget* field, const QString& text) {
  problem_->setText(text);
  problem_->show();
  // Room for the message: the wrapped hints are not squeezed under it.
  layout()->activate();
  resize(size().expandedTo(sizeHint()));
  FitHeight();
  field->setFocus(Qt::OtherFocusReason);
  if (auto* line = qobject_cast<QLineEdit*>(field)) line->selectAll();
}

bool QuantificationDialog::TakeInstrument(CompositionOptions& taken) {
  // The value of a field, or nothing after saying what is wrong with it.
  const auto take = [this](QLineEdit* field, const QString& name, NumberRange range, const QString& unit,
                           const QString& whenEmpty) -> std::optional<double> {
    const QString text = field->text().trimmed();
    const std::optional<double> value = ParseUserNumber(text);
    QString why;
    if (text.isEmpty()) {
      why = whenEmpty;
    } else if (!value) {
      why = NoNumberWords(text);
    } else if (!range.Holds(*value)) {
      why = QStringLiteral("%1 is outside %2").arg(text, RangeWords(range, unit));
    } else {
      return value;
    }
    ShowProblem(field, name + QStringLiteral(": ") + why + QLatin1Char('.'));
    return std::nullopt;
  };
  // An empty optional field leaves the value to the tool's assumption.
  const auto takeOptional = [&](QLineEdit* field, const QString& name, NumberRange range, const QString& unit,
                                std::optional<double>& value) {
    if (field->text().trimmed().isEmpty()) return true;
    value = take(field, name, range, unit, {});
    return value.has_value();
  };
  if (angleGiven_->isChecked()) {
    taken.instrument.angleDegrees = take(angle_, kAngleName, RangeOf(Option::Angle), Unit(Option::Angle), QStringLiteral("give it, or untick it"));
    if (!taken.instrument.angleDegrees) return false;
    if (!takeOptional(angleTolerance_, kToleranceName, RangeOf(Option::AngleTolerance), Unit(Option::AngleTolerance), taken.instrument.angleTolerance)) return false;
  }
  if (!takeOptional(fatExponent_, kFatName, RangeOf(Option::FatExponent), Unit(Option::FatExponent), taken.instrument.fatExponent)) return false;
  if (!takeOptional(workFunction_, kWorkFunctionName, RangeOf(Option::WorkFunction), Unit(Option::WorkFunction), taken.instrument.workFunction)) {
    return false;
  }
  taken.instrument.seahDenchForJabl = seahDench_->isChecked();
  return true;
}

bool QuantificationDialog::TakeFileChoices(CompositionOptions& taken) {
  const int row = referenceRow_->currentData().toInt();
  if (row >= 0) taken.referenceRow = static_cast<std::size_t>(row);
  for (const QString& symbol : SplitList(exclude_->text(), true)) {
    if (!IsSymbol(symbol)) {
      ShowProblem(exclude_, kExcludeName + QStringLiteral(": \u201C%1\u201D is not an element symbol.").arg(symbol));
      return false;
    }
    const bool twice = std::any_of(taken.exclude.begin(), taken.exclude.end(), [&](const std::string& s) {
      return QString::fromStdString(s).compare(symbol, Qt::CaseInsensitive) == 0;
    });
    if (!twice) taken.exclude.push_back(symbol.toStdString());
  }
  for (const QString& ratio : SplitList(ratios_->text(), false)) {
    if (!ParseRatio(ratio.toStdString())) {
      ShowProblem(ratios_, kRatiosName + QStringLiteral(": \u201C%1\u201D is not a ratio: give it as O/Si, O+N/Si "
                                                        "or 3/1.").arg(ratio));
      return false;
    }
    taken.ratios.push_back(ratio.toStdString());
  }
  const QString base = formulaBase_->text().trimmed();
  if (!base.isEmpty()) {
    if (!IsSymbol(base)) {
      ShowProblem(formulaBase_, kFormulaName + QStringLiteral(": \u201C%1\u201D is not an element symbol.").arg(base));
      return false;
    }
    taken.formulaBase = base.toStdString();
  }
  return true;
}

void QuantificationDialog::accept() {
  CompositionOptions taken;
  if (!TakeInstrument(taken) || !TakeFileChoices(taken)) return;
  problem_->hide();
  options_ = taken;
  const InstrumentPreset* preset = store_ != nullptr ? store_->Preset(SelectedPreset()) : nullptr;
  activePreset_ = preset != nullptr && SameInstrument(*preset, options_) ? preset->name : QString();
  QDialog::accept();
}

QString RefusalForViewer(const ReadResult& result, const Refusal& refusal) {
  QString text = QString::fromStdString(RefusalWords(result, refusal));
  switch (refusal.remedy) {
    case Remedy::None: break;
    case Remedy::GiveAngle:
      text += QStringLiteral(": give it under View > Quantification settings...");
      break;
    case Remedy::AllowSeahDench:
      text += QStringLiteral(": View > Quantification settings... can read its class as one of Seah & Dench (1979)");
      break;
    case Remedy::GiveWorkFunction:
      text += QStringLiteral(": give the work function under View > Quantification settings...");
      break;
    case Remedy::NarrowAngleTolerance:
      text += QStringLiteral(": narrow the angle tolerance under View > Quantification settings...");
      break;
    case Remedy::GiveFatExponent:
      text += QStringLiteral(": give the FAT exponent under View > Quantification settings...");
      break;
  }
  return text;
}

}  // namespace orvellan::forms
