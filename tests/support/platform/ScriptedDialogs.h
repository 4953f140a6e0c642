#pragma once
// Dialogs that answer from a queue and record every question, so that no test ever
// waits on a modal dialog.
#include <QFont>
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "platform/Dialogs.h"

namespace tally::platform {

class ScriptedDialogs : public Dialogs {
 public:
  enum class Kind { Message, Error, Confirm, Input, File, Font, Print, PrinterSetup, Progress, Tables };

  struct Question {
    Kind kind;
    QString caption;
    QString text;               // message, question, prompt, progress text, or the file name proposed
    QString value;              // Input: the value offered
    FileDialogRequest request;  // File only
    QFont font;                 // Font: the font offered
  };

  // What the user does in a print or printer-setup dialog: nothing (Cancel), or OK after
  // changing the printer's settings with choose (which may be empty).
  using PrinterChoice = std::function<void(QPrinter&)>;

  // Answers are taken in the order given; each must match the question that takes it.
  void AnswerConfirm(ConfirmAnswer answer) { answers_.emplace_back(answer); }
  void AnswerInput(std::optional<QString> text) { answers_.emplace_back(InputAnswer{std::move(text)}); }
  void AnswerFile(std::optional<QString> path) { answers_.emplace_back(FileAnswer{std::move(path)}); }
  void AnswerFont(std::optional<QFont> font) { answers_.emplace_back(FontAnswer{std::move(font)}); }
  void AnswerPrint(std::optional<PrinterChoice> choice) {
    answers_.emplace_back(PrintAnswer{std::move(choice)});
  }
  void AnswerPrinterSetup(std::optional<PrinterChoice> choice) {
    answers_.emplace_back(SetupAnswer{std::move(choice)});
  }

  void AnswerTables(std::optional<std::vector<bool>> checked) {
    answers_.emplace_back(TablesAnswer{std::move(checked)});
  }
  // The tables each tables dialog offered, in the order asked.
  const std::vector<std::vector<TableChoice>>& TablesOffered() const { return tablesOffered_; }

  // Cancel in the next progress dialog once it has taken that many updates (0: at its
  // first). Whether a progress dialog shows depends on how long the work runs, so one
  // with no such answer next in line takes none and is never cancelled.
  void AnswerProgress(std::size_t cancelAfterUpdates) {
    answers_.emplace_back(ProgressAnswer{cancelAfterUpdates});
  }

  const std::vector<Question>& Asked() const { return asked_; }
  // Updates that every progress dialog shown so far has taken, and how many are open.
  std::size_t ProgressUpdates() const { return progressUpdates_; }
  int OpenProgressDialogs() const { return openProgress_; }
  std::vector<Question> AskedOf(Kind kind) const;
  std::size_t Unused() const { return answers_.size(); }
  void Reset();

  void MessageBox(const QString& caption, const QString& text) override;
  void ErrorBox(const QString& caption, const QString& text) override;
  ConfirmAnswer Confirm(const QString& text) override;
  std::optional<QString> InputBox(const QString& caption, const QString& prompt,
                                  const QString& value) override;
  std::optional<QFont> ChooseFont(const QFont& font) override;
  bool PrintDialog(QPrinter& printer) override;
  bool PrinterSetupDialog(QPrinter& printer) override;
  std::unique_ptr<ProgressDialog> ShowProgress(const QString& caption,
                                               const QString& text) override;
  std::optional<std::vector<bool>> ChooseTables(const std::vector<TableChoice>& tables) override;

 protected:
  std::optional<QString> ExecuteFileDialog(const FileDialogRequest& request) override;

 private:
  struct InputAnswer {
    std::optional<QString> text;
  };
  struct FileAnswer {
    std::optional<QString> path;
  };
  struct FontAnswer {
    std::optional<QFont> font;
  };
  struct PrintAnswer {
    std::optional<PrinterChoice> choice;
  };
  struct SetupAnswer {
    std::optional<PrinterChoice> choice;
  };
  struct ProgressAnswer {
    std::size_t cancelAfterUpdates;
  };
  struct TablesAnswer {
    std::optional<std::vector<bool>> checked;
  };
  using Answer = std::variant<ConfirmAnswer, InputAnswer, FileAnswer, FontAnswer, PrintAnswer,
                              SetupAnswer, ProgressAnswer, TablesAnswer>;
  class Progress;

  template <class T>
  T Take(const Question& question);

  std::deque<Answer> answers_;
  std::vector<Question> asked_;
  std::vector<std::vector<TableChoice>> tablesOffered_;
  std::size_t progressUpdates_ = 0;
  int openProgress_ = 0;
};

}  // namespace tally::platform
