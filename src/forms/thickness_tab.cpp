#include "forms/thickness_tab.h"

#include <QCheckBox>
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
#include "forms/table_models.h"
#include "forms/user_input.h"
#include "model/names.h"
#include "export/composition_words.h"
#include "export/option_table.h"
#include "export/thickness_table.h"

namespace orvellan::forms {

namespace {

QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }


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
  overlayer_ = TypedChoice<ElementRowName>(newChoice(part_names::kOverlayerRow, QStringLiteral("Overlayer row")));
  substrate_ = TypedChoice<ElementRowName>(newChoice(part_names::kSubstrateRow, QStringLiteral("Substrate row")));
  tiltIs_ = TypedChoice<std::optional<TiltIs>>(newChoice(part_names::kTiltIs, QStringLiteral("\u03B8 from Tilt")));
  {
    const QSignalBlocker blocker(tiltIs_.Box());
    tiltIs_.Add(QStringLiteral("Not given"), std::nullopt);
    tiltIs_.Add(QStringLiteral("Tilt is the emission angle: \u03B8 = tilt"), TiltIs::Emission);
    tiltIs_.Add(QStringLiteral("Tilt is the take-off angle: \u03B8 = 90\u00B0 \u2212 tilt"), TiltIs::TakeOff);
  }
  length_ = newField(part_names::kAttenuationLength, QStringLiteral("Attenuation length L"),
                     QStringLiteral("not given: from the literature for your system"));
  bulk_ = newField(part_names::kBulkRatio, QStringLiteral("Bulk ratio R\u221E"),
                   QStringLiteral("not given: of the two bulk materials, from the literature"));
  const QString grazing = Utf8(std::string(NamesOf(ThicknessInput::IncludeGrazing).label));
  includeGrazing_ = new QCheckBox(QStringLiteral("&") + grazing, this);
  includeGrazing_->setObjectName(part_names::kIncludeGrazing);
  includeGrazing_->setAccessibleName(grazing);
  includeGrazing_->setToolTip(QStringLiteral("Off: experiments with ") + Utf8(GrazingWords()) +
                              QStringLiteral(", are shown but left out of the mean."));
  connect(includeGrazing_, &QCheckBox::toggled, this, &ThicknessTab::Take);

  auto* model = new QLabel(QStringLiteral("Uniform overlayer: ") + Utf8(ThicknessModelSentence()) +
                               QStringLiteral(". \u03B8 from the surface normal; L of the electrons in the overlayer; "
                                              "R\u221E the ratio of the two bulk materials' intensities."),
                           this);
  model->setWordWrap(true);
  model->setTextFormat(Qt::PlainText);
  model->setTextInteractionFlags(Qt::TextSelectableByMouse);
  problem_ = NewNote(part_names::kThicknessProblem, this);
  problem_->hide();
  note_ = NewNote(part_names::kThicknessNote, this);
  mean_ = NewNote(part_names::kThicknessMean, this);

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
  inputs->addWidget(overlayer_.Box(), 0, 1);
  inputs->addWidget(new QLabel(QStringLiteral("Attenuation length L (nm):"), this), 0, 2);
  inputs->addWidget(length_, 0, 3);
  inputs->addWidget(new QLabel(QStringLiteral("Substrate row:"), this), 1, 0);
  inputs->addWidget(substrate_.Box(), 1, 1);
  inputs->addWidget(new QLabel(QStringLiteral("Bulk ratio R\u221E:"), this), 1, 2);
  inputs->addWidget(bulk_, 1, 3);
  inputs->addWidget(new QLabel(QStringLiteral("\u03B8 from Tilt:"), this), 2, 0);
  inputs->addWidget(tiltIs_.Box(), 2, 1, 1, 3, Qt::AlignLeft);
  inputs->addWidget(includeGrazing_, 3, 1, 1, 3, Qt::AlignLeft);
  inputs->setColumnStretch(3, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(model);
  layout->addLayout(inputs);
  layout->addWidget(problem_);
  layout->addWidget(note_);
  layout->addWidget(mean_);
  layout->addWidget(view_, 1);
}

QItemSelectionModel* ThicknessTab::Selection() const { return view_->selectionModel(); }

PrintedLines ThicknessTab::Lines() const {
  QStringList head = {QStringLiteral("Uniform overlayer: ") + Utf8(ThicknessModelSentence()),
                      QStringLiteral("Inputs: ") + Utf8(ThicknessInputWords(shown_->thicknessInputs))};
  for (const QLabel* said : {note_, mean_}) {
    if (!said->text().isEmpty()) head << said->text().split(QLatin1Char('\n'));
  }
  head << QString();
  const PrintedLines table = TableLines(*model_);
  const qsizetype above = head.size();
  return PrintedLines{above + table.count, [head, table, above](qsizetype i) {
                        return i < above ? head[i] : table.line(i - above);
                      }};
}

void ThicknessTab::FillRows(TypedChoice<ElementRowName>& choice, const ElementRowName& kept) {
  const QSignalBlocker blocker(choice.Box());
  choice.Clear();
  choice.Add(QStringLiteral("Not chosen"), ElementRowName{});
  const ReadResult* result = shown_->result && shown_->result->status == ReadStatus::Read ? shown_->result.get() : nullptr;
  const std::optional<std::size_t> keptRow = result != nullptr ? FindElementRow(*result, kept) : std::nullopt;
  if (result != nullptr) {
    for (std::size_t i = 0; i < result->elements.size(); ++i) {
      choice.Add(QStringLiteral("%1  %2").arg(i + 1).arg(Utf8(ElementHeading(result->elements[i]))), NameOfRow(*result, i));
    }
  }
  // A row kept from another file stays chosen, and says it is missing here.
  if (kept.Given() && !keptRow) {
    choice.Add(QStringLiteral("\u201C%1\u201D, not in this file").arg(Utf8(ElementRowNameText(kept))), kept);
  }
  if (!kept.Given() || (keptRow ? !choice.Choose(NameOfRow(*result, *keptRow)) : !choice.Choose(kept))) {
    choice.Box()->setCurrentIndex(0);
  }
}

void ThicknessTab::Follow(std::shared_ptr<const ReadShown> shown) {
  shown_ = std::move(shown);
  const ThicknessRequest& inputs = shown_->thicknessInputs;
  FillRows(overlayer_, inputs.overlayer);
  FillRows(substrate_, inputs.substrate);
  for (auto [field, value] : {std::pair{length_, inputs.attenuationLength}, std::pair{bulk_, inputs.bulkRatio}}) {
    if (ParseUserNumber(field->text()) != value) field->setText(value ? EditableNumber(*value) : QString());
  }
  {
    const QSignalBlocker blocker(tiltIs_.Box());
    tiltIs_.Choose(inputs.tiltIs);
  }
  {
    const QSignalBlocker blocker(includeGrazing_);
    includeGrazing_->setChecked(inputs.includeGrazing);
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
  mean_->setText(Utf8(MeanSentence(result, thickness, shown_->separator)));
  mean_->setVisible(!mean_->text().isEmpty());
  // Numbers right-aligned, words (whether in the mean, why not) left.
  TextTable table = ThicknessTable(result, thickness, shown_->separator);
  const auto columns = static_cast<int>(table.header.size());
  model_->SetTable(std::move(table), columns);
  view_->resizeColumnsToContents();
}

void ThicknessTab::Take() {
  ThicknessRequest inputs;
  inputs.overlayer = overlayer_.Current().value_or(ElementRowName{});
  inputs.substrate = substrate_.Current().value_or(ElementRowName{});
  QStringList problems;
  const auto number = [&problems](QLineEdit* field, const QString& name) -> std::optional<double> {
    const QString text = field->text().trimmed();
    if (text.isEmpty()) return std::nullopt;
    const std::optional<double> value = ParseUserNumber(text);
    if (!value) problems << QStringLiteral("%1: %2, so %1 is not given.").arg(name, NoNumberWords(text));
    return value;
  };
  inputs.attenuationLength = number(length_, QStringLiteral("L"));
  inputs.bulkRatio = number(bulk_, QStringLiteral("R\u221E"));
  inputs.tiltIs = tiltIs_.Current().value_or(std::nullopt);
  inputs.includeGrazing = includeGrazing_->isChecked();
  problem_->setText(problems.join(QLatin1Char('\n')));
  problem_->setVisible(!problems.isEmpty());
  if (inputs != shown_->thicknessInputs) emit inputsChanged(inputs);
}

}  // namespace orvellan::forms
