#pragma once

#include <QDialog>
#include <QGuiApplication>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "forms/user_dialogs.h"

namespace orvellan::forms {

// Records every box instead of showing it, answers the open dialog from a
// script, and hands modal dialogs to the test instead of running them.
class FakeDialogs : public UserDialogs {
 public:
  struct Message {
    MessageIcon icon;
    QString text;       // the whole text, as the user reads it
    MessageText given;  // as the window handed it over: a text or lines
  };

  void ShowMessage(QWidget*, MessageIcon icon, const MessageText& text) override {
    messages.push_back({icon, text.Text(), text});
    if (QGuiApplication::overrideCursor() != nullptr) busyCursorOverABox = true;
  }

  std::optional<QString> ChooseFileToOpen(QWidget*, const QString& title, const QStringList& filters) override {
    openTitle = title;
    openFilters = filters;
    if (answers.empty()) return std::nullopt;
    const QString answer = answers.front();
    answers.pop_front();
    if (answer.isNull()) return std::nullopt;
    return answer;
  }

  std::optional<QString> ChooseFileToSave(QWidget*, const QString& title, const QStringList& filters,
                                          const QString& suggested) override {
    saveTitle = title;
    saveFilters = filters;
    saveSuggested = suggested;
    if (saveAnswers.empty()) return std::nullopt;
    const QString answer = saveAnswers.front();
    saveAnswers.pop_front();
    if (answer.isNull()) return std::nullopt;
    return answer;
  }

  void RunModal(QDialog& dialog) override {
    ++modalRuns;
    if (onModal) onModal(dialog);
  }

  std::vector<Message> messages;
  std::deque<QString> answers;  // a null QString: the user cancels
  QString openTitle;
  QStringList openFilters;
  std::deque<QString> saveAnswers;  // a null QString: the user cancels
  QString saveTitle;
  QStringList saveFilters;
  QString saveSuggested;
  int modalRuns = 0;
  bool busyCursorOverABox = false;
  std::function<void(QDialog&)> onModal;
};

}  // namespace orvellan::forms
