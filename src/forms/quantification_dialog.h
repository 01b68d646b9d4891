#pragma once

#include <QDialog>
#include <vector>

#include "quantify/composition.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvellan::forms {

class SettingsStore;
class UserDialogs;
struct InstrumentPreset;

// What the dialog offers beside the options themselves.
struct QuantificationContext {
  std::vector<QString> rows{};     // the current file's element rows, headed as in the tables
  SettingsStore* store = nullptr;  // the instrument presets; none: none offered
  UserDialogs* dialogs = nullptr;  // asks a preset's name, and before replacing or deleting one
  QString preset{};                // the active preset; empty: unsaved settings
};

// View > Quantification settings...: the choices the composition needs and
// no file holds. The instrument's part can be kept as named presets.
class QuantificationDialog : public QDialog {
  Q_OBJECT

 public:
  QuantificationDialog(const CompositionOptions& options, QWidget* parent, const QuantificationContext& context = {});

  // The choices as last accepted; before OK, those the dialog opened with.
  CompositionOptions Options() const { return options_; }
  // The preset whose values were accepted; empty: unsaved settings.
  QString ActivePreset() const { return activePreset_; }

  // Takes the fields only when each reads and lies in its range; else stays
  // open, says which field and why, and puts the focus there.
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Wrapped hints need the height their width gives them, which a window's
  // first size leaves out.
  void FitHeight();
  // The instrument's fields, then the file's, into the options; false after
  // saying what is wrong.
  bool TakeInstrument(CompositionOptions& taken);
  bool TakeFileChoices(CompositionOptions& taken);
  void ShowProblem(QWidget* field, const QString& text);
  void ShowPreset(const InstrumentPreset& preset);
  void FillPresets(const QString& current);
  void PresetChosen();
  void SavePreset();
  void DeletePreset();
  void Unsaved();  // an instrument field edited: no preset holds it now
  QString SelectedPreset() const;

  CompositionOptions options_;
  QString activePreset_;
  SettingsStore* store_;
  UserDialogs* dialogs_;
  QComboBox* preset_;
  QPushButton* savePreset_;
  QPushButton* deletePreset_;
  QCheckBox* angleGiven_;
  QLineEdit* angle_;
  QLineEdit* angleTolerance_;
  QLineEdit* fatExponent_;
  QCheckBox* seahDench_;
  QLineEdit* workFunction_;
  QComboBox* referenceRow_;
  QLineEdit* exclude_;
  QLineEdit* ratios_;
  QLineEdit* formulaBase_;
  QLabel* problem_;  // hidden while there is none
};

// A reason as the viewer shows it, with where in the viewer to remove it.
QString RefusalForViewer(const ReadResult& result, const Refusal& refusal);

}  // namespace orvellan::forms
