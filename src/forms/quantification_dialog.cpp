#include "forms/quantification_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <charconv>
#include <cmath>
#include <string>

#include "forms/user_dialogs.h"

namespace orvellan::forms {

namespace {

QDoubleSpinBox* NewSpinBox(double low, double high, double value, const QString& suffix, QWidget* parent) {
  auto* box = new QDoubleSpinBox(parent);
  box->setRange(low, high);
  box->setDecimals(2);
  box->setSingleStep(0.1);
  box->setSuffix(suffix);
  box->setValue(value);
  return box;
}

QLabel* Hint(const QString& text, QWidget* parent) {
  auto* hint = new QLabel(text, parent);
  hint->setWordWrap(true);
  hint->setTextFormat(Qt::PlainText);
  hint->setEnabled(false);  // drawn dimmed: it explains, it is not a choice
  return hint;
}

}  // namespace

QuantificationDialog::QuantificationDialog(const CompositionOptions& options, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("quantificationDialog"));
  setWindowTitle(QStringLiteral("Quantification settings"));

  angleGiven_ = new QCheckBox(QStringLiteral("Source\u2013analyser angle \u03B3:"), this);
  angle_ = NewSpinBox(0.0, 180.0, options.angleDegrees.value_or(54.74), QStringLiteral("\u00B0"), this);
  angleGiven_->setChecked(options.angleDegrees.has_value());
  angle_->setEnabled(angleGiven_->isChecked());
  connect(angleGiven_, &QCheckBox::toggled, angle_, &QWidget::setEnabled);
  fatExponent_ = NewSpinBox(-10.0, 10.0, options.fatExponent, QString(), this);
  seahDench_ = new QCheckBox(QStringLiteral("Read IMFP JABL's class as a class of Seah && Dench (1979)"), this);
  seahDench_->setChecked(options.seahDenchForJabl);
  workFunction_ = NewSpinBox(0.0, 100.0, options.workFunction, QStringLiteral(" eV"), this);

  auto* form = new QFormLayout;
  form->addRow(angleGiven_, angle_);
  form->addRow(Hint(QStringLiteral("Needed by the angular correction REIL; an instrument constant that no file "
                                   "holds, so it is never assumed."),
                    this));
  form->addRow(QStringLiteral("Transmission exponent under FAT, T \u221D E^x:"), fatExponent_);
  form->addRow(Hint(QStringLiteral("\u22121 for an ideal analyser at constant pass energy; real ones lie between "
                                   "\u22120.5 and \u22121."),
                    this));
  form->addRow(seahDench_);
  form->addRow(Hint(QStringLiteral("No formula is known under the method word JABL; this reads ELEM, INOR, POLY "
                                   "as the three classes of Seah & Dench, as an assumption."),
                    this));
  form->addRow(QStringLiteral("Work function \u03C6:"), workFunction_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                       QDialogButtonBox::RestoreDefaults, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this, [this] {
    const CompositionOptions defaults;
    angleGiven_->setChecked(false);
    fatExponent_->setValue(defaults.fatExponent);
    seahDench_->setChecked(defaults.seahDenchForJabl);
    workFunction_->setValue(defaults.workFunction);
  });
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  setMinimumWidth(fontMetrics().averageCharWidth() * 60);  // hints in lines that read well
}

CompositionOptions QuantificationDialog::Options() const {
  CompositionOptions options;
  if (angleGiven_->isChecked()) options.angleDegrees = angle_->value();
  options.fatExponent = fatExponent_->value();
  options.seahDenchForJabl = seahDench_->isChecked();
  options.workFunction = workFunction_->value();
  return options;
}

std::optional<double> ParseUserNumber(QStringView text) {
  text = text.trimmed();
  qsizetype i = 0;
  const auto at = [&](qsizetype k) { return k < text.size() ? text[k].unicode() : char16_t{0}; };
  const auto isSign = [](char16_t c) { return c == u'+' || c == u'-' || c == u'\u2212'; };
  // Rewritten with '.' as the mark for from_chars.
  std::string ascii;
  const auto digits = [&] {
    const qsizetype start = i;
    for (; at(i) >= u'0' && at(i) <= u'9'; ++i) ascii += static_cast<char>(at(i));
    return i - start;
  };
  if (isSign(at(i))) {
    if (at(i) != u'+') ascii += '-';
    ++i;
  }
  ascii += '0';  // so that ".5" and "5." read as from_chars wants them
  qsizetype mantissa = digits();
  if (at(i) == u'.' || at(i) == u',') {
    ascii += '.';
    ++i;
    mantissa += digits();
    ascii += '0';
  }
  if (mantissa == 0) return std::nullopt;
  if (at(i) == u'e' || at(i) == u'E') {
    ascii += 'e';
    ++i;
    if (isSign(at(i))) {
      if (at(i) != u'+') ascii += '-';
      ++i;
    }
    if (digits() == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  if (error != std::errc() || end != ascii.data() + ascii.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

QString RefusalForViewer(const Refusal& refusal) {
  QString text = QString::fromStdString(refusal.reason);
  switch (refusal.remedy) {
    case Remedy::None: break;
    case Remedy::GiveAngle:
      text += QStringLiteral(": give it under View > Quantification settings...");
      break;
    case Remedy::AllowSeahDench:
      text += QStringLiteral(": View > Quantification settings... can read its class as one of Seah & Dench (1979)");
      break;
  }
  return text;
}

}  // namespace orvellan::forms
