#include "platform/ScriptedDialogs.h"

#include <stdexcept>

namespace tally::platform {

template <class T>
T ScriptedDialogs::Take(const Question& question) {
  asked_.push_back(question);
  if (answers_.empty() || !std::holds_alternative<T>(answers_.front()))
    throw std::logic_error("No scripted answer for: " + question.text.toStdString());
  T answer = std::get<T>(answers_.front());
  answers_.pop_front();
  return answer;
}

std::vector<ScriptedDialogs::Question> ScriptedDialogs::AskedOf(Kind kind) const {
  std::vector<Question> out;
  for (const auto& q : asked_)
    if (q.kind == kind) out.push_back(q);
  return out;
}

void ScriptedDialogs::Reset() {
  answers_.clear();
  asked_.clear();
  tablesOffered_.clear();
  progressUpdates_ = 0;
}

void ScriptedDialogs::MessageBox(const QString& caption, const QString& text) {
  asked_.push_back({Kind::Message, caption, text, {}, {}, {}});
}

void ScriptedDialogs::ErrorBox(const QString& caption, const QString& text) {
  asked_.push_back({Kind::Error, caption, text, {}, {}, {}});
}

ConfirmAnswer ScriptedDialogs::Confirm(const QString& text) {
  return Take<ConfirmAnswer>({Kind::Confirm, QStringLiteral("Confirm"), text, {}, {}, {}});
}

std::optional<QString> ScriptedDialogs::InputBox(const QString& caption, const QString& prompt,
                                                 const QString& value) {
  return Take<InputAnswer>({Kind::Input, caption, prompt, value, {}, {}}).text;
}

std::optional<QString> ScriptedDialogs::ExecuteFileDialog(const FileDialogRequest& request) {
  return Take<FileAnswer>({Kind::File, {}, request.fileName, {}, request, {}}).path;
}

std::optional<std::vector<bool>> ScriptedDialogs::ChooseTables(
    const std::vector<TableChoice>& tables) {
  tablesOffered_.push_back(tables);
  return Take<TablesAnswer>({Kind::Tables, QStringLiteral("Tables"), {}, {}, {}, {}}).checked;
}

std::optional<QFont> ScriptedDialogs::ChooseFont(const QFont& font) {
  return Take<FontAnswer>({Kind::Font, {}, font.family(), {}, {}, font}).font;
}

namespace {

template <class Answer>
bool Choose(const Answer& answer, QPrinter& printer) {
  if (!answer.choice) return false;
  if (*answer.choice) (*answer.choice)(printer);
  return true;
}

}  // namespace

bool ScriptedDialogs::PrintDialog(QPrinter& printer) {
  return Choose(Take<PrintAnswer>({Kind::Print, {}, {}, {}, {}, {}}), printer);
}

bool ScriptedDialogs::PrinterSetupDialog(QPrinter& printer) {
  return Choose(Take<SetupAnswer>({Kind::PrinterSetup, {}, {}, {}, {}, {}}), printer);
}

class ScriptedDialogs::Progress final : public ProgressDialog {
 public:
  Progress(ScriptedDialogs& dialogs, std::optional<std::size_t> cancelAfter)
      : dialogs_(dialogs), cancelAfter_(cancelAfter) {
    ++dialogs_.openProgress_;
  }
  ~Progress() override { --dialogs_.openProgress_; }
  bool Update(double) override {
    ++dialogs_.progressUpdates_;
    return !cancelAfter_ || updates_++ < *cancelAfter_;
  }

 private:
  ScriptedDialogs& dialogs_;
  std::optional<std::size_t> cancelAfter_;
  std::size_t updates_ = 0;
};

std::unique_ptr<ProgressDialog> ScriptedDialogs::ShowProgress(const QString& caption,
                                                              const QString& text) {
  asked_.push_back({Kind::Progress, caption, text, {}, {}, {}});
  std::optional<std::size_t> cancelAfter;
  if (!answers_.empty() && std::holds_alternative<ProgressAnswer>(answers_.front())) {
    cancelAfter = std::get<ProgressAnswer>(answers_.front()).cancelAfterUpdates;
    answers_.pop_front();
  }
  return std::make_unique<Progress>(*this, cancelAfter);
}

}  // namespace tally::platform
