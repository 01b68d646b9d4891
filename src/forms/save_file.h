#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string_view>

#include "forms/user_dialogs.h"

// Saving from a window: where to, and the writing itself, alike for every save.
namespace orvellan::forms {

// The extension a filter such as "PNG image (*.png)" stands for, ".png";
// empty for one that takes any name, such as "All Files (*)".
QString FilterExtension(const QString& filter);

// Where a save goes: the save dialog's choice, with the chosen filter's
// extension appended when the name lacks it, so a file's name never hides
// its format. Nothing when the user cancels, or declines to replace a file
// that only the appended extension names (the dialog asked about the other
// name).
std::optional<SaveChoice> ChooseSaveTarget(UserDialogs& dialogs, QWidget* parent, const QString& title,
                                           const QStringList& filters, const QString& suggested);

// "Could not save PATH: REASON", the text of every failed save.
QString SaveFailureText(const QString& path, const QString& reason);

// Writes the bytes through a temporary file renamed over the target, so a
// failure leaves an existing file as it was; shows a critical box that names
// the file and the system's reason. True when saved.
bool SaveBytes(UserDialogs& dialogs, QWidget* parent, const QString& path, std::string_view bytes);

}  // namespace orvellan::forms
