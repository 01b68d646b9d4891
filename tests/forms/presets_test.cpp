/*
 * Drives instrument presets and the last-used settings from the dialog's fields down to the
 * settings file. A test types into a QuantificationDialog, either built directly or opened by a
 * MainWindow, while FakeDialogs supplies the answers to prompts and records the questions, so no
 * modal box blocks the run. What is saved goes to a SettingsStore, kept in memory when it has no
 * file name; tests of persistence open a second store on the same path after the first is
 * destroyed. Answers have to be set before the click that uses them. Two kinds of values run
 * through the tests: the instrument's, which presets and the file keep, and the file's choices,
 * which they do not.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>

#include "fake_dialogs.h"
#include "test_files.h"
#include "window_parts.h"
#include "forms/command_line.h"
#include "forms/main_window.h"
#include "forms/quantification_dialog.h"
#include "forms/settings_store.h"
#include "forms/tables_window.h"

using namespace orvellan;
using namespace orvellan::forms;

namespace {

// The default argument is evaluated at the call, so the location handed on to FindPart is the
// test's line and not this one. The same holds for PresetOf below.
QLineEdit* FieldOf(const QDialog& dialog, QLatin1StringView name,
                   const std::source_location where = std::source_location::current()) {
  return FindPart<QLineEdit>(dialog, name, where);
}

// Shares its name with forms::PresetOf, which builds a preset from a name and options. The tests
// qualify that one, so an unqualified call with a dialog means the combo box.
QComboBox* PresetOf(const QDialog& dialog, const std::source_location where = std::source_location::current()) {
  return FindPart<QComboBox>(dialog, part_names::kPreset, where);
}

// The whole list is compared, so the order of the presets and the leading "Unsaved settings" entry
// count too.
QStringList Items(const QComboBox& box) {
  QStringList items;
  for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
  return items;
}

// Keys go through the widget's event handling, as the user's do, so validators and textEdited take
// part. With an empty text only clear() acts, and that emits textChanged but not textEdited.
void Type(QLineEdit* field, const QString& text) {
  field->clear();
  QTest::keyClicks(field, text);
}

// As the user picks it from the list.
void Choose(QComboBox* box, const QString& text) {
  // setCurrentIndex() does not emit activated(), which Qt keeps for the user's own choice, hence
  // the explicit emit after it. The text has to be in the list: findText() gives -1 otherwise, and
  // the box would end up with nothing chosen.
  box->setCurrentIndex(box->findText(text));
  emit box->activated(box->currentIndex());
}

// click() on a disabled button does nothing and reports nothing, so a test that depends on the
// button being enabled has to check that by itself.
void Click(const QDialog& dialog, QLatin1StringView button) { FindPart<QPushButton>(dialog, button)->click(); }

// The contrast of two colours, as WCAG 2 defines it: 1 to 21.
double Contrast(const QColor& a, const QColor& b) {
  // Relative luminance: each channel is first made linear, then weighted by how bright the eye
  // finds it. The weights add up to 1, so black gives 0 and white gives 1.
  const auto luminance = [](const QColor& colour) {
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  // Lighter over darker, so the order of the arguments does not matter. The 0.05 keeps black from
  // dividing by zero: white on black is 1.05 / 0.05 = 21, and two equal colours give 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The click is handled before it returns: the dialog is then either accepted or, with a field that
// does not read, still not accepted. The dialog must have a button box, as the result of
// findChild() is used unchecked.
void PressOk(QDialog& dialog) { dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); }

// An instrument with every value given, and the file's choices beside it.
CompositionOptions LabA() {
  CompositionOptions options;
  options.instrument.angleDegrees = 54.7;
  options.instrument.angleTolerance = 2.0;
  options.instrument.fatExponent = -0.7;
  options.instrument.seahDenchForJabl = true;
  options.instrument.workFunction = 4.5;
  // A choice for the file, so a preset made from these options does not carry it. A test that
  // expects a dialog's options to equal LabA() has to bring "O/Si" in by another way than the
  // preset.
  options.ratios = {"O/Si"};
  return options;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot ending in _data
// to fill the table for its namesake. Stores, dialogs and folders are local to a test, so the
// tests do not depend on each other's presets.
class PresetsTest : public QObject {
  Q_OBJECT

 private slots:
  void savedChosenReplacedAndDeletedInTheDialog();
  void presetsAndLastSettingsSurviveARestart();
  void fileChoicesOfAnOlderVersionAreDropped();
  void presetsThatDoNotReadAreNotOffered();
  void aSettingsFileThatCannotBeWrittenIsSaid();
  void settingsLiveWhereThePlatformKeepsThem();
  void instrumentInWords_data();
  void instrumentInWords();
  void keysFillTheFieldsInTheirOrder();
  void hintsReadWholeAndClearly();
};

// One dialog and one store go through the whole sequence, so later steps rest on earlier ones:
// "Lab A" and "Lab B" saved at the start are what the replacing, choosing and deleting work on.
// Moving a step changes the expected lists and counts after it.
void PresetsTest::savedChosenReplacedAndDeletedInTheDialog() {
  SettingsStore store;  // in memory
  FakeDialogs dialogs;
  QuantificationDialog dialog(LabA(), nullptr, {.store = &store, .dialogs = &dialogs});
  QComboBox* preset = PresetOf(dialog);
  QCOMPARE(Items(*preset), QStringList{QStringLiteral("Unsaved settings")});
  QVERIFY(!FindPart<QPushButton>(dialog, part_names::kDeletePreset)->isEnabled());

  // Outer blanks are cut and inner runs become one, so this is stored as "Lab A". Without that,
  // names that look alike could stand side by side in the list.
  dialogs.textAnswers = {QStringLiteral("  Lab   A ")};
  Click(dialog, part_names::kSavePreset);
  QCOMPARE(dialogs.textQuestions, QStringList{QStringLiteral("Save as preset | Name of the instrument preset: | ")});
  QCOMPARE(store.Presets().size(), std::size_t{1});
  QVERIFY(store.Presets()[0] == forms::PresetOf(QStringLiteral("Lab A"), LabA()));
  QCOMPARE(preset->currentText(), QStringLiteral("Lab A"));
  QVERIFY(FindPart<QPushButton>(dialog, part_names::kDeletePreset)->isEnabled());

  // An edited value no longer is the preset's; saved under another name, it is that one.
  Type(FieldOf(dialog, part_names::kFatExponent), QStringLiteral("-0,5"));
  QCOMPARE(preset->currentText(), QStringLiteral("Unsaved settings"));
  dialogs.textAnswers = {QStringLiteral("Lab B")};
  Click(dialog, part_names::kSavePreset);
  QCOMPARE(Items(*preset), (QStringList{QStringLiteral("Unsaved settings"), QStringLiteral("Lab A"), QStringLiteral("Lab B")}));
  // Preset() gives null for a name it does not hold, so this dereference relies on the save just
  // made.
  QCOMPARE(store.Preset(QStringLiteral("Lab B"))->instrument.fatExponent, std::optional<double>(-0.5));

  // Chosen, a preset fills the instrument's fields, and only those.
  Type(FieldOf(dialog, part_names::kRatios), QStringLiteral("3/1"));
  Choose(preset, QStringLiteral("Lab A"));
  // Numbers come back with a decimal point and no trailing zeros: 2.0 is shown as "2".
  QCOMPARE(FieldOf(dialog, part_names::kFatExponent)->text(), QStringLiteral("-0.7"));
  QCOMPARE(FieldOf(dialog, part_names::kAngle)->text(), QStringLiteral("54.7"));
  QCOMPARE(FieldOf(dialog, part_names::kAngleTolerance)->text(), QStringLiteral("2"));
  QCOMPARE(FieldOf(dialog, part_names::kWorkFunction)->text(), QStringLiteral("4.5"));
  QVERIFY(FindPart<QCheckBox>(dialog, part_names::kSeahDench)->isChecked());
  QCOMPARE(FieldOf(dialog, part_names::kRatios)->text(), QStringLiteral("3/1"));

  // Saving under a name in use asks first; no keeps the old values.
  Type(FieldOf(dialog, part_names::kWorkFunction), QStringLiteral("4"));
  dialogs.textAnswers = {QStringLiteral("Lab B")};
  dialogs.confirmAnswers = {false};
  Click(dialog, part_names::kSavePreset);
  QCOMPARE(dialogs.confirmQuestions.value(0), QStringLiteral("A preset named \u201CLab B\u201D exists.\nDo you want to replace it?"));
  QCOMPARE(store.Preset(QStringLiteral("Lab B"))->instrument.workFunction, std::optional<double>(4.5));
  dialogs.textAnswers = {QStringLiteral("Lab B")};
  dialogs.confirmAnswers = {true};
  Click(dialog, part_names::kSavePreset);
  QCOMPARE(store.Preset(QStringLiteral("Lab B"))->instrument.workFunction, std::optional<double>(4.0));
  // Replacing overwrites the entry in place of adding one, so there are still two.
  QCOMPARE(store.Presets().size(), std::size_t{2});

  // Values that do not read are not saved: the name is not even asked.
  Type(FieldOf(dialog, part_names::kAngle), QStringLiteral("200"));
  // Taken before the click, because the fake's record of questions grows over the whole test. An
  // angle of 200 is out of range, so the count must not move.
  const qsizetype asked = dialogs.textQuestions.size();
  Click(dialog, part_names::kSavePreset);
  QCOMPARE(dialogs.textQuestions.size(), asked);
  // The dialog is never shown here, so isVisible() would be false for all its parts. isVisibleTo()
  // tells whether the label would appear if the dialog did.
  QVERIFY(FindPart<QLabel>(dialog, part_names::kProblem)->isVisibleTo(&dialog));
  // Cancelled, or an empty name: nothing is saved.
  Type(FieldOf(dialog, part_names::kAngle), QStringLiteral("45"));
  // A null string is how the fake reports a cancelled prompt. The blanks after it are a confirmed
  // name that is empty once trimmed.
  dialogs.textAnswers = {QString()};
  Click(dialog, part_names::kSavePreset);
  dialogs.textAnswers = {QStringLiteral("   ")};
  Click(dialog, part_names::kSavePreset);
  QCOMPARE(store.Presets().size(), std::size_t{2});

  // Deleting asks, and leaves the values in the fields, unsaved.
  Choose(preset, QStringLiteral("Lab B"));
  dialogs.confirmAnswers = {false};
  Click(dialog, part_names::kDeletePreset);
  QVERIFY(store.Preset(QStringLiteral("Lab B")) != nullptr);
  dialogs.confirmAnswers = {true};
  Click(dialog, part_names::kDeletePreset);
  QCOMPARE(dialogs.confirmQuestions.last(), QStringLiteral("Delete the preset \u201CLab B\u201D?"));
  QVERIFY(store.Preset(QStringLiteral("Lab B")) == nullptr);
  QCOMPARE(Items(*preset), (QStringList{QStringLiteral("Unsaved settings"), QStringLiteral("Lab A")}));
  QCOMPARE(FieldOf(dialog, part_names::kWorkFunction)->text(), QStringLiteral("4"));
  PressOk(dialog);
  // The remaining Lab A has 4.5 for the work function and the fields have 4, so no preset is
  // active.
  QCOMPARE(dialog.ActivePreset(), QString());

  // OK with a preset chosen: it is the active one, with the file's choices kept.
  QuantificationDialog again(CompositionOptions{}, nullptr, {.store = &store, .dialogs = &dialogs});
  Type(FieldOf(again, part_names::kRatios), QStringLiteral("O/Si"));
  Choose(PresetOf(again), QStringLiteral("Lab A"));
  PressOk(again);
  QCOMPARE(again.ActivePreset(), QStringLiteral("Lab A"));
  QVERIFY(again.Options() == LabA());

  // The file's fields are no part of a preset: one that does not read stops OK, not the save.
  SettingsStore other;
  QuantificationDialog file(LabA(), nullptr, {.store = &other, .dialogs = &dialogs});
  // A ratio without its second part does not read. Saving checks the instrument's fields alone and
  // goes through; OK checks the file's fields too and leaves the dialog open.
  Type(FieldOf(file, part_names::kRatios), QStringLiteral("O/"));
  dialogs.textAnswers = {QStringLiteral("Lab C")};
  Click(file, part_names::kSavePreset);
  QVERIFY(other.Preset(QStringLiteral("Lab C")) != nullptr);
  PressOk(file);
  QVERIFY(file.result() != QDialog::Accepted);

  // With nowhere to keep presets, none are offered.
  QuantificationDialog alone(CompositionOptions{}, nullptr);
  QVERIFY(!PresetOf(alone)->isVisibleTo(&alone));
}

// A block in braces stands for one run of the program: its window and store are gone at the
// closing brace, and the next store has only the file to read from. The final store is opened
// without a block, as the last start.
void PresetsTest::presetsAndLastSettingsSurviveARestart() {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("config/orvellan.conf"));  // its folder made as needed
  CompositionOptions chosen = LabA();
  chosen.formulaBase = "Si";
  chosen.exclude = {"C"};
  // Picked in the dialog as index 2 of the box, so one entry stands before the rows there and the
  // rows count from 0.
  chosen.referenceRow = 1;
  {
    SettingsStore store(file);
    FakeDialogs dialogs;
    MainWindow window(dialogs, store);
    window.ReadFile(Example("sio2_on_si_depth_profile.vlx"));
    dialogs.textAnswers = {QStringLiteral("Lab A")};
    // The handler plays the user while the modal dialog is open, so it has to be set before
    // EditQuantificationSettings() is called.
    dialogs.onModal = [](QDialog& dialog) {
      // The settings start without an angle here, unlike the dialogs given LabA(), so the box is
      // ticked before the angle is typed.
      FindPart<QCheckBox>(dialog, part_names::kAngleGiven)->setChecked(true);
      Type(FieldOf(dialog, part_names::kAngle), QStringLiteral("54,7"));
      Type(FieldOf(dialog, part_names::kAngleTolerance), QStringLiteral("2"));
      Type(FieldOf(dialog, part_names::kFatExponent), QStringLiteral("-0.7"));
      FindPart<QCheckBox>(dialog, part_names::kSeahDench)->setChecked(true);
      Type(FieldOf(dialog, part_names::kWorkFunction), QStringLiteral("4.5"));
      // Saved before the file's choices are entered. That "Lab A" is still active after OK shows
      // that typing those choices does not turn the preset into unsaved settings.
      Click(dialog, part_names::kSavePreset);
      Type(FieldOf(dialog, part_names::kRatios), QStringLiteral("O/Si"));
      Type(FieldOf(dialog, part_names::kFormulaBase), QStringLiteral("Si"));
      Type(FieldOf(dialog, part_names::kExclude), QStringLiteral("C"));
      FindPart<QComboBox>(dialog, part_names::kReferenceRow)->setCurrentIndex(2);
      PressOk(dialog);
    };
    window.EditQuantificationSettings();
    QVERIFY(window.QuantificationSettings() == chosen);
    QCOMPARE(window.ActivePreset(), QStringLiteral("Lab A"));
    // The file's choices stay for the next file shown.
    window.ReadFile(Example("angle_resolved_sio2_on_si.vlx"));
    QCOMPARE(window.QuantificationSettings().exclude, std::vector<std::string>{"C"});
    QCOMPARE(window.QuantificationSettings().ratios, std::vector<std::string>{"O/Si"});
    QCOMPARE(window.QuantificationSettings().formulaBase, std::optional<std::string>("Si"));
    window.ReadFile(Example("sio2_on_si_depth_profile.vlx"));
    window.ShowTables();
    // The typed "54,7" and "-0.7" come out in one form here: a decimal point, and the true minus
    // sign U+2212 instead of the hyphen.
    QCOMPARE(FindPart<QLabel>(*window.Tables(), part_names::kInstrumentNote)->text(),
             QStringLiteral("Instrument preset \u201CLab A\u201D: \u03B3 = 54.7\u00B0 \u00B1 2\u00B0, FAT exponent "
                            "\u22120.7, Seah & Dench for IMFP JABL: yes, \u03C6 = 4.5 eV"));
    QVERIFY(dialogs.messages.empty());
  }
  QVERIFY(QFile::exists(file));

  // Only the instrument's settings were written: the file's choices are the
  // session's.
  {
    const QSettings written(file, QSettings::IniFormat);
    for (const char* key : {"lastUsed/exclude", "lastUsed/ratios", "lastUsed/formulaBase"}) {
      QVERIFY2(!written.contains(QLatin1String(key)), key);
    }
    // Shows that the group was written at all; without it, the missing keys above would also fit
    // an empty file.
    QVERIFY(written.contains(QStringLiteral("lastUsed/angle")));
  }

  // A new start: the window takes the instrument's settings last used, and
  // the preset again; not the file's choices, nor the row of the file read.
  CompositionOptions restored = WithPreset({}, forms::PresetOf({}, chosen));
  {
    SettingsStore store(file);
    QCOMPARE(store.Presets().size(), std::size_t{1});
    QVERIFY(store.Presets()[0] == forms::PresetOf(QStringLiteral("Lab A"), LabA()));
    FakeDialogs dialogs;
    MainWindow window(dialogs, store);
    QVERIFY(window.QuantificationSettings() == restored);
    QCOMPARE(window.ActivePreset(), QStringLiteral("Lab A"));
    // Filled inside the handler but compared after the call, because a failing QCOMPARE in a
    // lambda returns from the lambda only and the test would go on.
    QString shownPreset;
    dialogs.onModal = [&shownPreset](QDialog& dialog) {
      shownPreset = PresetOf(dialog)->currentText();
      // Changed, and saved as last used: no preset holds it any more.
      Type(FieldOf(dialog, part_names::kWorkFunction), QString());
      PressOk(dialog);
    };
    window.EditQuantificationSettings();
    QCOMPARE(shownPreset, QStringLiteral("Lab A"));
    QCOMPARE(window.ActivePreset(), QString());
  }
  {
    SettingsStore store(file);
    // The emptied field was stored as a value not given, and not as 0 or as the preset's 4.5.
    restored.instrument.workFunction.reset();
    QVERIFY(store.LastOptions() == restored);
    QCOMPARE(store.LastPreset(), QString());
    // A preset deleted while it was active leaves its values, unsaved.
    QVERIFY(!store.KeepLastUsed(LabA(), QStringLiteral("Lab A")));
    QVERIFY(!store.Remove(QStringLiteral("Lab A")));
  }
  SettingsStore store(file);
  QVERIFY(store.Presets().empty());
  QVERIFY(store.LastOptions() == WithPreset({}, forms::PresetOf({}, LabA())));
  QCOMPARE(store.LastPreset(), QString());
}

// A settings file from a version that kept the file's choices: they are not
// taken, and go when the file is next written.
void PresetsTest::fileChoicesOfAnOlderVersionAreDropped() {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("orvellan.conf"));
  {
    // Written straight through QSettings, in a block of its own: its destructor brings the keys to
    // disk before the store opens the file.
    QSettings old(file, QSettings::IniFormat);
    old.setValue(QStringLiteral("lastUsed/angle"), QStringLiteral("54.7"));
    old.setValue(QStringLiteral("lastUsed/exclude"), QStringList{QStringLiteral("C"), QStringLiteral("N")});
    old.setValue(QStringLiteral("lastUsed/ratios"), QStringList{QStringLiteral("O/Si")});
    old.setValue(QStringLiteral("lastUsed/formulaBase"), QStringLiteral("Si"));
  }
  {
    SettingsStore store(file);
    CompositionOptions instrumentOnly;
    instrumentOnly.instrument.angleDegrees = 54.7;
    QVERIFY(store.LastOptions() == instrumentOnly);
    FakeDialogs dialogs;
    MainWindow window(dialogs, store);
    QVERIFY(window.QuantificationSettings() == instrumentOnly);
    // Reading must leave the file as it is. The old keys are ignored at once but stay in place
    // until something is written.
    QVERIFY(QSettings(file, QSettings::IniFormat).contains(QStringLiteral("lastUsed/exclude")));  // nothing written yet
    window.OpenFiles({Example("angle_resolved_sio2_on_si.vlx")});  // a recent file: written
  }
  const QSettings written(file, QSettings::IniFormat);
  // The angle has to survive the rewrite; a file that merely lost its group would pass the loop
  // below as well.
  QCOMPARE(written.value(QStringLiteral("lastUsed/angle")).toString(), QStringLiteral("54.7"));
  for (const char* key : {"lastUsed/exclude", "lastUsed/ratios", "lastUsed/formulaBase"}) {
    QVERIFY2(!written.contains(QLatin1String(key)), key);
  }
}

void PresetsTest::presetsThatDoNotReadAreNotOffered() {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("orvellan.conf"));
  {
    SettingsStore store(file);
    // The order matters: QSettings counts array entries from 1, so Good, Bent and Wide become
    // presets/1, presets/2 and presets/3, the keys edited below.
    QVERIFY(!store.Keep(forms::PresetOf(QStringLiteral("Good"), LabA())));
    QVERIFY(!store.Keep(forms::PresetOf(QStringLiteral("Bent"), LabA())));
    QVERIFY(!store.Keep(forms::PresetOf(QStringLiteral("Wide"), LabA())));
    QVERIFY(!store.KeepLastUsed(LabA(), QStringLiteral("Good")));
  }
  // As a hand may edit the file: a value that is no number, one out of range.
  {
    QSettings edit(file, QSettings::IniFormat);
    edit.beginReadArray(QStringLiteral("presets"));
    edit.endArray();
    edit.setValue(QStringLiteral("presets/2/fatExponent"), QStringLiteral("minus one"));
    edit.setValue(QStringLiteral("presets/3/angle"), QStringLiteral("270"));
    edit.setValue(QStringLiteral("lastUsed/angle"), QStringLiteral("about 55"));
  }
  SettingsStore store(file);
  // One value that does not read drops its whole preset: Bent for the word, Wide for an angle out
  // of range. The last-used settings are treated differently, losing only the bad value, as the
  // checks below show.
  QCOMPARE(store.Presets().size(), std::size_t{1});
  QCOMPARE(store.Presets()[0].name, QStringLiteral("Good"));
  // γ that does not read is not given: the composition asks for it, never guesses it.
  CompositionOptions last = WithPreset({}, forms::PresetOf({}, LabA()));
  last.instrument.angleDegrees.reset();
  QVERIFY(store.LastOptions() == last);
  QCOMPARE(store.LastPreset(), QString());  // "Good" has another γ
}

void PresetsTest::aSettingsFileThatCannotBeWrittenIsSaid() {
  QTemporaryDir dir;
  QFile blocker(dir.filePath(QStringLiteral("blocker")));
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // Its folder is a file: nothing can be written there.
  const QString file = dir.filePath(QStringLiteral("blocker/orvellan.conf"));
  // Opening a store on a place that cannot be written raises nothing yet; the failure comes up
  // with the first save.
  SettingsStore store(file);
  FakeDialogs dialogs;
  QuantificationDialog dialog(LabA(), nullptr, {.store = &store, .dialogs = &dialogs});
  dialogs.textAnswers = {QStringLiteral("Lab A")};
  Click(dialog, part_names::kSavePreset);
  // One message and no more for one failed save. The cast is there because QCOMPARE wants both
  // sides of the same type.
  QCOMPARE(static_cast<int>(dialogs.messages.size()), 1);
  QCOMPARE(dialogs.messages[0].icon, MessageIcon::Critical);
  QCOMPARE(dialogs.messages[0].text, QStringLiteral("The settings file %1 could not be written.").arg(file));
  // Kept for this run all the same.
  QVERIFY(store.Preset(QStringLiteral("Lab A")) != nullptr);
}

void PresetsTest::settingsLiveWhereThePlatformKeepsThem() {
  QStandardPaths::setTestModeEnabled(true);  // nothing of the user's is touched
  // Both calls come before AtPlatformPlace(), so that the path is worked out under the test
  // folders. The test mode holds for the whole process, so it is still on for the tests that run
  // after this one.
  NameApplication();
  const std::unique_ptr<SettingsStore> store = SettingsStore::AtPlatformPlace();
  QCOMPARE(store->FileName(), QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                  QStringLiteral("/Orvellan/Orvellan.conf"));
  QCOMPARE(SettingsStore().FileName(), QString());  // kept in memory
}

void PresetsTest::instrumentInWords_data() {
  QTest::addColumn<QString>("preset");
  QTest::addColumn<CompositionOptions>("options");
  QTest::addColumn<QString>("words");
  // Only the tolerance is set. With no angle to follow, it is printed in brackets after "not
  // given" and so is not lost from the line.
  CompositionOptions tolerance;
  tolerance.instrument.angleTolerance = 3.0;
  QTest::newRow("a preset, every value given")
      << "Lab A" << LabA()
      << QStringLiteral("Instrument preset \u201CLab A\u201D: \u03B3 = 54.7\u00B0 \u00B1 2\u00B0, FAT exponent \u22120.7, "
                        "Seah & Dench for IMFP JABL: yes, \u03C6 = 4.5 eV");
  // An empty name gives the "unsaved settings" wording, and values not given are named together
  // with what is assumed for them: an exponent of -1 and a work function of 0 eV.
  QTest::newRow("unsaved, the tool's assumptions")
      << QString() << CompositionOptions{}
      << QStringLiteral("Instrument, unsaved settings: \u03B3 not given, FAT exponent assumed (\u22121), "
                        "Seah & Dench for IMFP JABL: no, \u03C6 assumed (0 eV)");
  QTest::newRow("a tolerance without γ")
      << QString() << tolerance
      << QStringLiteral("Instrument, unsaved settings: \u03B3 not given (\u00B1 3\u00B0), FAT exponent assumed (\u22121), "
                        "Seah & Dench for IMFP JABL: no, \u03C6 assumed (0 eV)");
}

void PresetsTest::instrumentInWords() {
  // QFETCH finds a column by the variable's name and type, so both have to match the addColumn()
  // calls.
  QFETCH(QString, preset);
  QFETCH(CompositionOptions, options);
  QFETCH(QString, words);
  QCOMPARE(InstrumentWords(preset, options), words);
}

// Space ticks "γ given" and leaves the focus there, so Tab goes on to the
// field after it, and Enter after a preset is saved is OK, not another save.
void PresetsTest::keysFillTheFieldsInTheirOrder() {
  SettingsStore store;
  FakeDialogs dialogs;
  QuantificationDialog dialog(CompositionOptions{}, nullptr, {.store = &store, .dialogs = &dialogs});
  dialog.show();
  // Only an active window has a focus widget. Without this wait, the keys below could be sent to a
  // null pointer.
  QVERIFY(QTest::qWaitForWindowActive(&dialog));
  auto* given = FindPart<QCheckBox>(dialog, part_names::kAngleGiven);
  given->setFocus(Qt::TabFocusReason);
  // The focus widget is looked up at each press, so a key lands wherever the one before it has
  // moved the focus.
  const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
  press(Qt::Key_Space);
  QVERIFY(given->isChecked());
  QCOMPARE(QApplication::focusWidget(), given);
  press(Qt::Key_Tab);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("54.7"));
  press(Qt::Key_Tab);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
  QCOMPARE(FieldOf(dialog, part_names::kAngle)->text(), QStringLiteral("54.7"));
  QCOMPARE(FieldOf(dialog, part_names::kAngleTolerance)->text(), QStringLiteral("2"));
  // Still empty: had Tab stopped at one field more or less, the "2" or the angle would stand in
  // the wrong place.
  QCOMPARE(FieldOf(dialog, part_names::kFatExponent)->text(), QString());

  dialogs.textAnswers = {QStringLiteral("Lab B")};
  auto* save = FindPart<QPushButton>(dialog, part_names::kSavePreset);
  // A mouse event and not click(), so the focus moves as it would for the user. In a QDialog a
  // focused push button may take Enter for itself, and that is the case checked below.
  QTest::mouseClick(save, Qt::LeftButton);
  QCOMPARE(dialogs.textQuestions.size(), 1);
  QCOMPARE(PresetOf(dialog)->currentText(), QStringLiteral("Lab B"));
  press(Qt::Key_Return);
  QCOMPARE(dialogs.textQuestions.size(), 1);  // not asked again
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(dialog.Options().instrument.angleDegrees, std::optional<double>(54.7));
  QCOMPARE(dialog.Options().instrument.angleTolerance, std::optional<double>(2.0));
}

// Every text of the dialog in its whole height, at the scale the test runs
// at (it runs at 1 and at 2), and the hints dimmed yet of a contrast that
// reads: 4.5:1 at least.
void PresetsTest::hintsReadWholeAndClearly() {
  SettingsStore store;
  FakeDialogs dialogs;
  QuantificationDialog dialog(LabA(), nullptr, {.rows = {QStringLiteral("Si 2p"), QStringLiteral("O 1s")},
                                                .store = &store, .dialogs = &dialogs});
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  // Lets pending layout work finish, since the sizes read below would otherwise be those from
  // before it.
  QCoreApplication::processEvents();
  const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
  // Keeps the loop from passing with nothing to look at.
  QVERIFY(labels.size() > 5);
  bool sessionSaid = false;
  for (const QLabel* label : labels) {
    // A hidden label, such as the one for problems while all fields read, need not have been given
    // its place by the layout.
    if (!label->isVisible()) continue;
    const QString text = label->text();
    sessionSaid |= text == QStringLiteral("Kept for the files shown until Orvellan closes; not saved.");
    const QSize room = label->contentsRect().size();
    // A wrapped text needs a height that depends on the width it got: one that needs 45 pixels at
    // its width but has 30 is cut off. A text on one line is held against its size hint in both
    // directions.
    if (label->wordWrap()) {
      QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
               qPrintable(QStringLiteral("%1: %2 > %3").arg(text).arg(label->heightForWidth(label->width())).arg(label->height())));
    } else {
      QVERIFY2(label->sizeHint().width() <= label->width() && label->sizeHint().height() <= label->height(),
               qPrintable(text));
    }
    QVERIFY2(room.isValid(), qPrintable(text));
    // A disabled label is painted from another group of the palette, so measuring with the active
    // colours would judge a colour that is not on the screen.
    const QPalette::ColorGroup group = label->isEnabled() ? QPalette::Active : QPalette::Disabled;
    const double contrast = Contrast(label->palette().color(group, label->foregroundRole()),
                                     dialog.palette().color(QPalette::Active, QPalette::Window));
    QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1: %2").arg(text).arg(contrast)));
  }
  QVERIFY(sessionSaid);
}

// Q_OBJECT stands in a .cpp file here, so the output of moc has to be included at the end, after
// the class is complete.
QTEST_MAIN(PresetsTest)
#include "presets_test.moc"
