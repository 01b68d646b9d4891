#pragma once

#include <QDialog>
#include <QGuiApplication>
#include <QPrinter>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "forms/print_report.h"
#include "forms/user_dialogs.h"

namespace orvellan::forms {

// Records every box instead of showing it, answers the file dialogs and the
// replace question from a script, and hands modal dialogs to the test instead of running them.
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

  // Answers from fileListAnswers, else one file from answers.
  std::optional<QStringList> ChooseFilesToOpen(QWidget*, const QString& title, const QStringList& filters,
                                               const QString& folder) override {
    openFolders << folder;
    openTitle = title;
    openFilters = filters;
    if (!fileListAnswers.empty()) {
      const QStringList answer = fileListAnswers.front();
      fileListAnswers.pop_front();
      if (answer.isEmpty()) return std::nullopt;
      return answer;
    }
    if (answers.empty()) return std::nullopt;
    const QString answer = answers.front();
    answers.pop_front();
    if (answer.isNull()) return std::nullopt;
    return QStringList{answer};
  }

  std::optional<SaveChoice> ChooseFileToSave(QWidget*, const QString& title, const QStringList& filters,
                                             const QString& suggested) override {
    saveTitle = title;
    saveFilters = filters;
    saveSuggested = suggested;
    if (saveAnswers.empty()) return std::nullopt;
    const SaveAnswer answer = saveAnswers.front();
    saveAnswers.pop_front();
    if (answer.path.isNull()) return std::nullopt;
    return SaveChoice{answer.path, answer.filter};
  }

  bool AskToReplace(QWidget*, const QString& path) override {
    replaceQuestions << path;
    if (replaceAnswers.empty()) return true;
    const bool answer = replaceAnswers.front();
    replaceAnswers.pop_front();
    return answer;
  }

  std::optional<QString> AskText(QWidget*, const QString& title, const QString& label, const QString& text) override {
    textQuestions << title + QStringLiteral(" | ") + label + QStringLiteral(" | ") + text;
    if (textAnswers.empty()) return std::nullopt;
    const QString answer = textAnswers.front();
    textAnswers.pop_front();
    if (answer.isNull()) return std::nullopt;
    return answer;
  }

  bool Confirm(QWidget*, const QString& question) override {
    confirmQuestions << question;
    if (confirmAnswers.empty()) return true;
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
  }

  std::optional<ImageSize> AskImageSize(QWidget*, const ImageSize& suggested) override {
    sizeQuestions.push_back(suggested);
    if (sizeAnswers.empty()) return suggested;
    const std::optional<ImageSize> answer = sizeAnswers.front();
    sizeAnswers.pop_front();
    return answer;
  }

  void RunModal(QDialog& dialog) override {
    ++modalRuns;
    if (onModal) onModal(dialog);
  }

  // The preview's print button, printing to a PDF file when one is given,
  // as the print dialog's "Print to File" does.
  void PreviewPrint(QWidget* parent, QPrinter& printer, const std::function<void(QPagedPaintDevice&)>& paint) override {
    previewTitles << printer.docName();
    if (printTo.isEmpty()) return;  // closed without printing
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printTo);
    PrintOrSave(*this, parent, printer, paint);
  }

  std::vector<Message> messages;
  std::deque<QString> answers;  // a null QString: the user cancels
  std::deque<QStringList> fileListAnswers;  // an empty list: the user cancels
  QStringList openFolders;  // the folder each open dialog started in
  QString openTitle;
  QStringList openFilters;
  // A path and the filter chosen (an index), by default the first.
  struct SaveAnswer {
    SaveAnswer(QString path, int filter = 0) : path(std::move(path)), filter(filter) {}
    QString path;  // null: the user cancels
    int filter;
  };
  std::deque<SaveAnswer> saveAnswers;
  QString saveTitle;
  QStringList saveFilters;
  QString saveSuggested;
  QStringList replaceQuestions;  // the paths AskToReplace asked about
  std::deque<bool> replaceAnswers;  // none left: yes
  QStringList textQuestions;  // "title | label | text" of each AskText
  std::deque<QString> textAnswers;  // a null QString, or none left: the user cancels
  QStringList confirmQuestions;
  std::deque<bool> confirmAnswers;  // none left: yes
  std::vector<ImageSize> sizeQuestions;  // the sizes suggested
  std::deque<std::optional<ImageSize>> sizeAnswers;  // none: cancelled; none left: the suggestion
  int modalRuns = 0;
  QStringList previewTitles;  // the document name of each print preview
  QString printTo;            // empty: each preview is closed without printing
  bool busyCursorOverABox = false;
  std::function<void(QDialog&)> onModal;
};

}  // namespace orvellan::forms
