#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <array>

// Every key that starts a command, in one table, so that a new command
// takes a key that nothing else has. Standard commands take the desktop's
// own keys; the windows' own commands take Ctrl+digit, which no standard
// key uses (a test checks the whole QKeySequence::StandardKey list).
namespace orvellan::forms {

enum class Command {
  Open,
  Reread,
  Print,
  ExportPdf,
  Exit,
  ViewTables,
  ViewPlot,
  ViewFiles,    // taken by a coming window: its key is kept free
  ViewCompare,  // likewise
  ViewQuantification,
  CloseWindow,  // a companion window
  NextTab,      // the Tables window's tabs
  PreviousTab,
  SaveCsv,
};

struct Shortcut {
  Command command;
  const char* words;  // the command as the viewer manual's keyboard table names it
  // The desktop's keys for it, or QKeySequence::UnknownKey for none.
  QKeySequence::StandardKey standard;
  // Where the desktop names none (Quit has no key outside the big
  // desktops), or the command's own keys: up to two.
  std::array<QKeyCombination, 2> own;
};

inline constexpr QKeyCombination kNoKey{};

inline constexpr Shortcut kShortcuts[] = {
    {Command::Open, "File > Open...", QKeySequence::Open, {Qt::CTRL | Qt::Key_O, kNoKey}},
    {Command::Reread, "File > Re-read", QKeySequence::Refresh, {QKeyCombination(Qt::Key_F5), kNoKey}},
    {Command::Print, "File > Print... (a Tables tab: Print...)", QKeySequence::Print, {Qt::CTRL | Qt::Key_P, kNoKey}},
    {Command::ExportPdf, "File > Export PDF...", QKeySequence::UnknownKey, {kNoKey, kNoKey}},
    {Command::Exit, "File > Exit", QKeySequence::Quit, {Qt::CTRL | Qt::Key_Q, kNoKey}},
    {Command::ViewTables, "View > Tables", QKeySequence::UnknownKey, {Qt::CTRL | Qt::Key_1, kNoKey}},
    {Command::ViewPlot, "View > Plot", QKeySequence::UnknownKey, {Qt::CTRL | Qt::Key_2, kNoKey}},
    {Command::ViewFiles, "View > Files", QKeySequence::UnknownKey, {Qt::CTRL | Qt::Key_3, kNoKey}},
    {Command::ViewCompare, "View > Compare", QKeySequence::UnknownKey, {Qt::CTRL | Qt::Key_4, kNoKey}},
    {Command::ViewQuantification, "View > Quantification settings...", QKeySequence::UnknownKey,
     {Qt::CTRL | Qt::Key_5, kNoKey}},
    {Command::CloseWindow, "Close a Tables or Plot window", QKeySequence::Close,
     {QKeyCombination(Qt::Key_Escape), Qt::CTRL | Qt::Key_W}},
    {Command::NextTab, "Next tab of the Tables and Compare windows", QKeySequence::NextChild, {Qt::CTRL | Qt::Key_Tab, kNoKey}},
    {Command::PreviousTab, "Previous tab of the Tables and Compare windows", QKeySequence::PreviousChild,
     {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, Qt::CTRL | Qt::SHIFT | Qt::Key_Tab}},
    {Command::SaveCsv, "Save as CSV... (Tables)", QKeySequence::Save, {Qt::CTRL | Qt::Key_S, kNoKey}},
};

// The command's keys: the desktop's, then its own keys that the desktop's
// lack; the first is the one a menu shows.
inline QList<QKeySequence> KeysOf(Command command) {
  QList<QKeySequence> keys;
  for (const Shortcut& shortcut : kShortcuts) {
    if (shortcut.command != command) continue;
    if (shortcut.standard != QKeySequence::UnknownKey) keys = QKeySequence::keyBindings(shortcut.standard);
    for (const QKeyCombination own : shortcut.own) {
      if (own != kNoKey && !keys.contains(QKeySequence(own))) keys.append(QKeySequence(own));
    }
  }
  return keys;
}

}  // namespace orvellan::forms
