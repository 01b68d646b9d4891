#include "forms/save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "common/safe_write.h"

namespace orvellan::forms {

QString FilterExtension(const QString& filter) {
  static const QRegularExpression kPattern(QStringLiteral("\\(\\*(\\.[^\\s;)*]+)"));
  return kPattern.match(filter).captured(1);
}

std::optional<SaveChoice> ChooseSaveTarget(UserDialogs& dialogs, QWidget* parent, const QString& title,
                                           const QStringList& filters, const QString& suggested) {
  std::optional<SaveChoice> chosen = dialogs.ChooseFileToSave(parent, title, filters, suggested);
  if (!chosen || chosen->path.isEmpty()) return std::nullopt;
  const QString extension = FilterExtension(filters.value(chosen->filter));
  if (extension.isEmpty() || chosen->path.endsWith(extension, Qt::CaseInsensitive)) return chosen;
  chosen->path += extension;
  const QFileInfo named(chosen->path);
  if ((named.exists() || named.isSymLink()) && !dialogs.AskToReplace(parent, chosen->path)) return std::nullopt;
  return chosen;
}

QString SaveFailureText(const QString& path, const QString& reason) {
  return QStringLiteral("Could not save %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

bool SaveBytes(UserDialogs& dialogs, QWidget* parent, const QString& path, std::string_view bytes) {
  const std::optional<WriteFailure> failure = WriteFileSafely(QFile::encodeName(path).toStdString(), bytes);
  if (!failure) {
    dialogs.FileSaved(path);
    return true;
  }
  dialogs.ShowMessage(parent, MessageIcon::Critical, SaveFailureText(path, QString::fromLocal8Bit(Description(*failure))));
  return false;
}

}  // namespace orvellan::forms
