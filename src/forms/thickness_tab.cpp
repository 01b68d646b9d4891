#include "forms/thickness_tab.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>
#include <QVBoxLayout>

#include "forms/note_label.h"
#include "forms/part_names.h"
#include "forms/quantification_dialog.h"
#include "forms/tables_window.h"
#include "model/names.h"
#include "quantify/refusal.h"

namespace orvellan::forms {

namespace {

QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The shortest text that reads back as the value, with the locale's mark
// when that is a comma.
QString ShowNumber(double value) {
  QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
  if (QLocale().decimalPoint() == QStringLiteral(",")) text.replace(QLatin1Char('.'), QLatin1Char(','));
  return text;
}

// In the order of the tilt choice's items after "Not given".
constexpr TiltIs kTiltChoices[] = {TiltIs::Emission, TiltIs::TakeOff};

}  // namespace

ThicknessTab::ThicknessTab(QWidget* parent) : QWidget(parent) {
  setObjectName(part_names::kThicknessTab);
  const auto newChoice = [this](QLatin1StringView name, const QString& accessible) {
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    box->setAccessibleName(accessible);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(box, &QComboBox::currentIndexChanged, this, &ThicknessTab::Take);
    return box;
  };
  const auto newField = [this](QLatin1StringView name, const QString& accessible, const QString& placeholder) {
    auto* field = new QLineEdit(this);
    field->setObjectName(name);
    field->setAccessibleName(accessible);
    field->setPlaceholderText(placeholder);
    connect(field, &QLineEdit::editingFinished, this, &ThicknessTab::Take);
    return field;
  };
  overlayer_ = newChoice(part_names::kOverlayerRow, QStringLiteral("Overlayer row"));
  substrate_ = newChoice(part_names::kSubstrateRow, QStringLiteral("Substrate row"));
  tiltIs_ = newChoice(part_names::kTiltIs, QStringLiteral("\u03B8 from Tilt"));
  {
    const QSignalBlocker blocker(tiltIs_);
    tiltIs_->addItem(QStringLiteral("Not given"));
    tiltIs_->addItem(QStringLiteral("Tilt is the emission angle: \u03B8 = tilt"));
    tiltIs_->addItem(QStringLiteral("Tilt is the take-off angle: \u03B8 = 90\u00B0 \u2212 tilt"));
  }
  length_ = newField(part_names::kAttenuationLength, QStringLiteral("Attenuation length L"),
                     QStringLiteral("not given: from the literature for your system"));
  bulk_ = newField(part_names::kBulkRatio, QStringLiteral("Bulk ratio R\u221E"),
                   QStringLiteral("not given: of the two bulk materials, from the literature"));

  auto* model = new QLabel(QStringLiteral("Uniform overlayer: ") + Utf8(ThicknessModelWords()) +
                               QStringLiteral(". \u03B8 from the surface normal; L of the electrons in the overlayer; "
                                              "R\u221E the ratio of the two bulk materials' intensities."),
                           this);
  model->setWordWrap(true);
  model->setTextFormat(Qt::PlainText);
  model->setTextInteractionFlags(Qt::TextSelectableByMouse);
  problem_ = NewNote(part_names::kThicknessProblem, this);
  problem_->hide();
  note_ = NewNote(part_names::kThicknessNote, this);
  fit_ = NewNote(part_names::kThicknessFit, this);

  model_ = new TextTableModel(this);
  view_ = new QTableView(this);
  view_->setObjectName(part_names::kThicknessTable);
  view_->setModel(model_);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view_->setWordWrap(false);
  view_->verticalHeader()->hide();
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);  // as the other tabs' rows
  view_->horizontalHeader()->setStretchLastSection(true);

  auto* inputs = new QGridLayout;
  inputs->addWidget(new QLabel(QStringLiteral("Overlayer row:"), this), 0, 0);
  inputs->addWidget(overlayer_, 0, 1);
  inputs->addWidget(new QLabel(QStringLiteral("Attenuation length L (nm):"), this), 0, 2);
  inputs->addWidget(length_, 0, 3);
  inputs->addWidget(new QLabel(QStringLiteral("Substrate row:"), this), 1, 0);
  inputs->addWidget(substrate_, 1, 1);
  inputs->addWidget(new QLabel(QStringLiteral("Bulk ratio R\u221E:"), this), 1, 2);
  inputs->addWidget(bulk_, 1, 3);
  inputs->addWidget(new QLabel(QStringLiteral("\u03B8 from Tilt:"), this), 2, 0);
  inputs->addWidget(tiltIs_, 2, 1, 1, 3, Qt::AlignLeft);
  inputs->setColumnStretch(3, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(model);
  layout->addLayout(inputs);
  layout->addWidget(problem_);
  layout->addWidget(note_);
  layout->addWidget(fit_);
  layout->addWidget(view_, 1);
}

QItemSelectionModel* ThicknessTab::Selection() const { return view_->selectionModel(); }

void ThicknessTab::FillRows(QComboBox* box, const std::string& kept) {
  const QSignalBlocker blocker(box);
  box->clear();
  box->addItem(QStringLiteral("Not chosen"), QString());
  const ReadResult* result = shown_->result && shown_->result->status == ReadStatus::Read ? shown_->result.get() : nullptr;
  int chosen = 0;
  if (result != nullptr) {
    for (std::size_t i = 0; i < result->elements.size(); ++i) {
      box->addItem(QStringLiteral("%1  %2").arg(i + 1).arg(Utf8(ElementHeading(result->elements[i]))),
                   Utf8(RowKey(*result, i)));
      if (!kept.empty() && FindElementRow(*result, kept) == i) chosen = box->count() - 1;
    }
  }
  // A row kept from another file stays chosen, and says it is missing here.
  if (!kept.empty() && chosen == 0) {
    box->addItem(QStringLiteral("\u201C%1\u201D, not in this file").arg(Utf8(kept)), Utf8(kept));
    chosen = box->count() - 1;
  }
  box->setCurrentIndex(chosen);
}

void ThicknessTab::Follow(std::shared_ptr<const ReadShown> shown) {
  shown_ = std::move(shown);
  const ThicknessInputs& inputs = shown_->thicknessInputs;
  FillRows(overlayer_, inputs.overlayer);
  FillRows(substrate_, inputs.substrate);
  for (auto [field, value] : {std::pair{length_, inputs.attenuationLength}, std::pair{bulk_, inputs.bulkRatio}}) {
    if (ParseUserNumber(field->text()) != value) field->setText(value ? ShowNumber(*value) : QString());
  }
  {
    const QSignalBlocker blocker(tiltIs_);
    tiltIs_->setCurrentIndex(!inputs.tiltIs ? 0 : *inputs.tiltIs == TiltIs::Emission ? 1 : 2);
  }

  const bool read = shown_->result && shown_->result->status == ReadStatus::Read && shown_->thickness;
  static const ReadResult kNothing;
  static const Thickness kNone;
  const ReadResult& result = read ? *shown_->result : kNothing;
  const Thickness& thickness = read ? *shown_->thickness : kNone;
  QString note;
  if (read && !thickness.Calculable()) {
    note = QStringLiteral("NOT CALCULABLE:");
    for (const Refusal& refusal : thickness.notCalculable) {
      note += QStringLiteral("\n   - ") + Utf8(RefusalWords(result, refusal));
    }
  }
  note_->setText(note);
  note_->setVisible(!note.isEmpty());
  fit_->setText(Utf8(FitWords(result, thickness, shown_->separator)));
  fit_->setVisible(!fit_->text().isEmpty());
  // Numbers right-aligned from the Tilt on.
  model_->SetTable(ThicknessTable(result, thickness, shown_->separator), result.labelsDeclared.name ? 2 : 1);
  view_->resizeColumnsToContents();
}

void ThicknessTab::Take() {
  ThicknessInputs inputs;
  inputs.overlayer = overlayer_->currentData().toString().toStdString();
  inputs.substrate = substrate_->currentData().toString().toStdString();
  QStringList problems;
  const auto number = [&problems](QLineEdit* field, const QString& name) -> std::optional<double> {
    const QString text = field->text().trimmed();
    if (text.isEmpty()) return std::nullopt;
    const std::optional<double> value = ParseUserNumber(text);
    if (!value) problems << QStringLiteral("%1: \u201C%2\u201D is not a number, so %1 is not given.").arg(name, text);
    return value;
  };
  inputs.attenuationLength = number(length_, QStringLiteral("L"));
  inputs.bulkRatio = number(bulk_, QStringLiteral("R\u221E"));
  if (tiltIs_->currentIndex() > 0) inputs.tiltIs = kTiltChoices[tiltIs_->currentIndex() - 1];
  problem_->setText(problems.join(QLatin1Char('\n')));
  problem_->setVisible(!problems.isEmpty());
  if (inputs != shown_->thicknessInputs) emit inputsChanged(inputs);
}

}  // namespace orvellan::forms
