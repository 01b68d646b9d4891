#pragma once

#include <QDialog>
#include <QStringView>
#include <optional>

#include "quantify/composition.h"

class QCheckBox;
class QDoubleSpinBox;

namespace orvellan::forms {

// View > Quantification settings...: the choices the composition needs and
// no file holds. Kept while the program runs; nothing is stored on disk.
class QuantificationDialog : public QDialog {
  Q_OBJECT

 public:
  QuantificationDialog(const CompositionOptions& options, QWidget* parent);

  // What the dialog shows now.
  CompositionOptions Options() const;

  // The parts tests set.
  QCheckBox* AngleGiven() const { return angleGiven_; }
  QDoubleSpinBox* Angle() const { return angle_; }
  QDoubleSpinBox* FatExponent() const { return fatExponent_; }
  QCheckBox* SeahDench() const { return seahDench_; }
  QDoubleSpinBox* WorkFunction() const { return workFunction_; }

 private:
  QCheckBox* angleGiven_;
  QDoubleSpinBox* angle_;
  QDoubleSpinBox* fatExponent_;
  QCheckBox* seahDench_;
  QDoubleSpinBox* workFunction_;
};

// A number as a user types it, whatever the locale: blanks around it, an
// optional sign, digits with one '.' or ',' as the decimal mark, an optional
// exponent. Nothing for any other text, for grouped digits ("1,000.5") and
// for a value beyond a double.
std::optional<double> ParseUserNumber(QStringView text);

// A reason as the viewer shows it, with where in the viewer to remove it.
QString RefusalForViewer(const Refusal& refusal);

}  // namespace orvellan::forms
