// A randomized model test of the windows: random sequences of the file, editing and
// enumeration commands, each step checked against a simple model of what every file on
// disk and every window must hold:
// - a file changes only when a window saves it, and then holds exactly that window's text;
// - no window with unsaved text goes without being asked (its text differs from its file
//   only while it counts as changed, and a changed window that goes was asked first);
// - "results.txt" always holds the engine's report of the window whose command made it;
// - nothing fails but what the model expects (every failure reaches the error box).
// The close questions and file dialogs are answered at random, from the same seed. A
// failing seed prints its steps; "shell_window_model_tests WindowModelTest
// randomSessions:'seed 3'" runs that seed again, and TALLYMAKER_MODEL_SEEDS=first-last
// runs other seeds than the fixed ones.
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QtTest>
#include <map>
#include <optional>
#include <random>

#include "ShellFixture.h"
#include "SuiteMain.h"
#include "line_breaks.h"
#include "platform/DocumentCodec.h"
#include "tally/collation.h"
#include "tally/error.h"
#include "tally/integer_text.h"
#include "tally/report.h"
#include "tally/rule_table.h"
#include "tally/text_lines.h"
#include "engine_testing.h"

using namespace tally;
using namespace tally::test;
using shell::TEditForm;
using tally::testing::KeptBreaks;

namespace {

constexpr int kSteps = 150;
constexpr std::size_t kMostWindows = 10;

const QString kUntitled = QStringLiteral("Untitled");
const QString kRules = QStringLiteral("rules.txt");
const QString kResults = QStringLiteral("results.txt");
const QString kReadOnly = QStringLiteral("ro.txt");
const QString kSettings = QStringLiteral("tallymaker.INI");

// Documents at the start: LF lines in UTF-8, CR LF lines in Windows-1252, an empty one and
// a read-only one. The "new" names do not exist until a window saves them.
const std::vector<std::pair<QString, std::string>> kStartFiles = {
    {QStringLiteral("a.txt"), "the cat\nsat on a mat\n\nZo\xc3\xabs"},
    {QStringLiteral("b.txt"), "Apple\r\nbanana\r\n\xe9t\xe9, cherry\r\napple"},
    {QStringLiteral("c.txt"), ""},
    {kReadOnly, "read only\r\n"},
};
const QStringList kFileNames = {QStringLiteral("a.txt"),    QStringLiteral("b.txt"),
                                QStringLiteral("c.txt"),    kReadOnly,
                                QStringLiteral("new1.txt"), QStringLiteral("new2.txt")};

// Rules files written behind the program's back: a failing value, wrapping values, an
// empty table, keys longer than one letter.
const std::vector<std::string> kRulesFiles = {
    std::string(DefaultRulesText()),
    "th=100\r\nt=20\r\nh=8\r\ne=5\r\na=1\r\n",
    "a=2147483647\nb=1\nc=-3\n",
    "a=$80000000\nb=2\n",
    "e=$80000000\r\nt=5\r\n",
    "",
};

// The failure a rules file with "$80000000" gives wherever its key is matched, selection
// changes included.
const QString kFailingValue = QStringLiteral("'-2147483648' is not a valid integer value.");

QString Shown(const std::string& bytes) {
  QString s = QString::fromLatin1(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  s.replace(QLatin1String("\r"), QLatin1String("\\r"))
      .replace(QLatin1String("\n"), QLatin1String("\\n"));
  return s.size() > 60 ? s.left(60) + QStringLiteral("...") : s;
}

// The text a window shows, every line break as '\n'.
QString Shown(const TEditForm& w) {
  return w.Doc().Text()->toRawText().replace(QChar(0x2029), QLatin1Char('\n'));
}

// The bytes a window writes, read back in the window's encoding.
QString ReadBack(const TEditForm& w) {
  const std::string bytes = w.Doc().Bytes();
  QString text;
  if (w.Doc().Encoding() == TextEncoding::Utf8) {
    text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  } else {
    for (unsigned char b : bytes) text += QChar(static_cast<char16_t>(Windows1252ToUnicode(b)));
  }
  return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

const char* AnswerName(platform::ConfirmAnswer a) {
  switch (a) {
    case platform::ConfirmAnswer::Yes: return "Yes";
    case platform::ConfirmAnswer::No: return "No";
    case platform::ConfirmAnswer::Cancel: return "Cancel";
  }
  return "?";
}

// How often each kind of event happened, over every session of the run, so that the
// run can tell that it reached them all.
std::map<QString, int>& Reached() {
  static std::map<QString, int> reached;
  return reached;
}
void Count(const char* event) { ++Reached()[QString::fromLatin1(event)]; }

// One document window as the model sees it.
struct Doc {
  QPointer<TEditForm> window;
  int id = 0;
  std::string saved;  // the window's text as its file held it when opened or last saved
  bool TextUnsaved() const { return window->Doc().FileBytes() != saved; }
};

// What one step expects of the program, made up before the step runs.
struct Expectation {
  QStringList questions;             // close questions, in order
  QStringList errors;                // error boxes, in order
  std::map<int, QString> fileNames;  // window id -> FileName after the step
  std::map<int, std::string> saved;  // window id -> text written by the step
  std::vector<int> gone;             // windows that close
  bool exits = false;
  // A window the step opens (besides rules windows that a missing "rules.txt" brings).
  struct NewWindow {
    QString fileName;
    std::string bytes;
    TEditForm* owner = nullptr;  // nullptr: the frame window
  };
  std::optional<NewWindow> newWindow;
  TEditForm* reportSource = nullptr;  // its word wrap is off after the step
};

class Session {
 public:
  explicit Session(uint seed) : random_(seed) {
    QGuiApplication::clipboard()->clear();
    for (const auto& [name, bytes] : kStartFiles) {
      WriteBytes(f_.Path(name), bytes);
      disk_[name] = bytes;
    }
    QFile::setPermissions(f_.Path(kReadOnly), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    f_.StartFrame();
    disk_[kRules] = std::string(DefaultRulesText());
  }

  // Runs the steps; the first broken expectation ends the run and is returned.
  QString Run(int steps) {
    for (int step = 1; step <= steps && failure_.isEmpty(); ++step) {
      number_ = step;
      RandomStep();
    }
    return failure_;
  }

  QString StepList() const { return steps_.join(QLatin1Char('\n')); }

 private:
  std::size_t Pick(std::size_t n) { return n == 0 ? 0 : random_() % n; }
  bool Chance(int percent) { return static_cast<int>(random_() % 100) < percent; }
  int PickPosition(const TEditForm* w) {
    return static_cast<int>(Pick(static_cast<std::size_t>(TextLength(*w)) + 1));
  }

  // Every broken expectation of the step that breaks the first one is kept.
  void Expect(bool holds, const QString& what) {
    if (holds) return;
    if (failure_.isEmpty()) failure_ = QStringLiteral("step %1:").arg(number_);
    failure_ += QStringLiteral("\n  ") + what;
  }

  std::vector<Doc*> Live() {
    std::vector<Doc*> live;
    for (Doc& d : docs_)
      if (d.window) live.push_back(&d);
    return live;
  }
  Doc* DocOf(const TEditForm* w) {
    for (Doc& d : docs_)
      if (d.window == w) return &d;
    return nullptr;
  }
  QString Label(const Doc& d) const {
    return QStringLiteral("#%1 '%2'").arg(d.id).arg(QFileInfo(d.window->FileName()).fileName());
  }
  void Describe(const QString& text) { steps_ << QStringLiteral("%1. %2").arg(number_).arg(text); }

  // --- the model of saving and closing ---------------------------------------------------

  // A write of the window's text to path: the file takes it, unless it is read-only.
  bool PlanWrite(Doc& d, const QString& path, Expectation& e, QString& said) {
    const QString name = QFileInfo(path).fileName();
    if (name == kReadOnly) {
      Count("write to a read-only file");
      e.errors << QStringLiteral("Cannot create file %1.").arg(path);
      said += QStringLiteral(", write fails");
      return false;
    }
    const std::string bytes = d.window->Doc().FileBytes();
    Count(!disk_[name]     ? "write to a new file"
          : name == kRules ? "write to rules.txt"
                           : "write to an existing file");
    disk_[name] = bytes;
    e.saved[d.id] = bytes;
    return true;
  }

  // Save as with a random answer to the save dialog: cancelled, or a name of the pool.
  bool PlanSaveAs(Doc& d, Expectation& e, QString& said) {
    if (Chance(15)) {
      Count("save dialog cancelled");
      f_.dialogs.AnswerFile(std::nullopt);
      said += QStringLiteral(", save dialog cancelled");
      return false;
    }
    const QString path = f_.Path(kFileNames[Pick(kFileNames.size())]);
    f_.dialogs.AnswerFile(path);
    said += QStringLiteral(", saved as %1").arg(QFileInfo(path).fileName());
    e.fileNames[d.id] = path;
    return PlanWrite(d, path, e, said);
  }

  QString FileNameAfter(const Doc& d, const Expectation& e) const {
    auto it = e.fileNames.find(d.id);
    return it == e.fileNames.end() ? d.window->FileName() : it->second;
  }

  bool PlanSave(Doc& d, Expectation& e, QString& said) {
    const QString name = FileNameAfter(d, e);
    if (name == kUntitled) return PlanSaveAs(d, e, said);
    return PlanWrite(d, name, e, said);
  }

  // The close question of one window with a random answer; true when it lets the window go.
  bool PlanCloseQuery(Doc& d, Expectation& e, QString& said) {
    if (!d.window->Doc().Modified()) return true;
    static const platform::ConfirmAnswer kAnswers[] = {
        platform::ConfirmAnswer::Yes, platform::ConfirmAnswer::No, platform::ConfirmAnswer::Cancel};
    const auto answer = kAnswers[Pick(3)];
    f_.dialogs.AnswerConfirm(answer);
    e.questions << QStringLiteral("Save changes to %1?").arg(FileNameAfter(d, e));
    said += QStringLiteral("; %1 asked: %2").arg(Label(d)).arg(QLatin1String(AnswerName(answer)));
    Count(answer == platform::ConfirmAnswer::Yes  ? "close question: Yes"
          : answer == platform::ConfirmAnswer::No ? "close question: No"
                                                  : "close question: Cancel");
    switch (answer) {
      case platform::ConfirmAnswer::Cancel: return false;
      case platform::ConfirmAnswer::No: return true;
      case platform::ConfirmAnswer::Yes:
        // A save that did not happen keeps the window and its changes.
        return PlanSave(d, e, said);
    }
    return false;
  }

  // The windows a window owns, at any depth, in the order their close questions come.
  void CollectOwned(TEditForm* w, std::vector<Doc*>& out) {
    for (QWidget* owned : w->Owned().Windows()) {
      auto* form = qobject_cast<TEditForm*>(owned);
      if (!form) continue;
      if (Doc* d = DocOf(form)) out.push_back(d);
      CollectOwned(form, out);
    }
  }

  // --- steps -------------------------------------------------------------------------------

  void RandomStep() {
    const std::vector<Doc*> live = Live();
    const bool room = live.size() < kMostWindows;
    const int roll = static_cast<int>(Pick(100));
    if (live.empty()) {
      if (roll < 40) return StepNew();
      if (roll < 85) return StepOpen();
      if (roll < 95) return StepRulesBehindTheBack();
      return StepExit();
    }
    Doc& d = *live[Pick(live.size())];
    f_.frame->ClientArea->setActiveSubWindow(d.window);
    if (roll < 16) return StepType(d);
    if (roll < 22) return StepCut(d);
    if (roll < 28) return StepPaste(d);
    if (roll < 35) return StepSave(d);
    if (roll < 42) return StepSaveAs(d);
    if (roll < 54 || !room) return StepClose(d);
    if (roll < 58) return StepNew();
    if (roll < 64) return StepOpen();
    if (roll < 70) return StepCalculate(d);
    if (roll < 76) return StepSearch(d);
    if (roll < 81) return StepSort(d);
    if (roll < 85) return StepWordWrap(d);
    if (roll < 89) return StepRules(d);
    if (roll < 96) return StepRulesBehindTheBack();
    return StepExit();
  }

  void StepNew() {
    Describe(QStringLiteral("New"));
    Expectation e;
    e.newWindow = Expectation::NewWindow{kUntitled, "", nullptr};
    Perform(e, [&] { f_.frame->New1->trigger(); });
  }

  void StepOpen() {
    Expectation e;
    if (Chance(10)) {
      Describe(QStringLiteral("Open, dialog cancelled"));
      f_.dialogs.AnswerFile(std::nullopt);
      return Perform(e, [&] { f_.frame->Open1->trigger(); });
    }
    const QString name = kFileNames[Pick(kFileNames.size())];
    const QString path = f_.Path(name);
    Describe(QStringLiteral("Open %1").arg(name));
    f_.dialogs.AnswerFile(path);
    const auto& onDisk = disk_[name];
    // A file that cannot be read leaves no window.
    if (!onDisk) e.errors << QStringLiteral("Cannot open file %1.").arg(path);
    else
      e.newWindow = Expectation::NewWindow{path, KeptBreaks(*onDisk), nullptr};
    Perform(e, [&] { f_.frame->Open1->trigger(); });
  }

  // Key presses at a random place: letters, a comma, a space, characters that only UTF-8
  // holds (refused in a Windows-1252 window), Return, Shift+Return and Backspace.
  void StepType(Doc& d) {
    static const QString kChars = QStringLiteral(u"abcTH ,1\u00e9\u20ac\u03a9\n\r\b");
    QString typed;
    for (std::size_t i = 0, n = 1 + Pick(8); i < n; ++i) typed += kChars[Pick(kChars.size())];
    const int at = PickPosition(d.window);
    QString shown = typed;
    shown.replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QLatin1Char('\r'), QLatin1String("<Shift+Return>"))
        .replace(QLatin1Char('\b'), QLatin1String("\\b"));
    Describe(QStringLiteral("type '%1' at %2 in %3").arg(shown).arg(at).arg(Label(d)));
    Expectation e;
    Perform(e, [&] {
      QTextCursor c = Caret(*d.window);
      c.setPosition(at);
      SetCaret(*d.window, c);
      for (QChar ch : typed) {
        if (ch == u'\n') {
          QTest::keyClick(d.window->Editor, Qt::Key_Return);
        } else if (ch == u'\r') {
          QTest::keyClick(d.window->Editor, Qt::Key_Return, Qt::ShiftModifier);
        } else if (ch == u'\b') {
          QTest::keyClick(d.window->Editor, Qt::Key_Backspace);
        } else {
          QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
          QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
          QApplication::sendEvent(d.window->Editor, &press);
          QApplication::sendEvent(d.window->Editor, &release);
        }
      }
    });
  }

  void Select(Doc& d, int anchor, int position) {
    QTextCursor c = Caret(*d.window);
    c.setPosition(anchor);
    c.setPosition(position, QTextCursor::KeepAnchor);
    SetCaret(*d.window, c);
  }

  void StepCut(Doc& d) {
    const int from = PickPosition(d.window), to = PickPosition(d.window);
    Describe(QStringLiteral("select %1-%2 in %3, Ctrl+X").arg(from).arg(to).arg(Label(d)));
    Expectation e;
    Perform(e, [&] {
      Select(d, from, to);
      QTest::keyClick(d.window->Editor, Qt::Key_X, Qt::ControlModifier);
    });
  }

  void StepPaste(Doc& d) {
    const int at = PickPosition(d.window);
    Describe(QStringLiteral("Ctrl+V at %1 in %2").arg(at).arg(Label(d)));
    Expectation e;
    Perform(e, [&] {
      QTextCursor c = Caret(*d.window);
      c.setPosition(at);
      SetCaret(*d.window, c);
      QTest::keyClick(d.window->Editor, Qt::Key_V, Qt::ControlModifier);
    });
  }

  void StepSave(Doc& d) {
    QString said = QStringLiteral("Save %1").arg(Label(d));
    Expectation e;
    PlanSave(d, e, said);
    Describe(said);
    Perform(e, [&] { d.window->Save1->trigger(); });
  }

  void StepSaveAs(Doc& d) {
    QString said = QStringLiteral("Save as %1").arg(Label(d));
    Expectation e;
    PlanSaveAs(d, e, said);
    Describe(said);
    Perform(e, [&] { d.window->Saveas1->trigger(); });
  }

  void StepClose(Doc& d) {
    QString said = QStringLiteral("Close %1").arg(Label(d));
    Expectation e;
    std::vector<Doc*> closing{&d};
    CollectOwned(d.window, closing);
    bool agreed = true;
    for (Doc* c : closing) {
      if (!PlanCloseQuery(*c, e, said)) {
        agreed = false;
        break;
      }
    }
    if (agreed)
      for (Doc* c : closing) e.gone.push_back(c->id);
    Count(!agreed ? "close refused" : closing.size() > 1 ? "close with owned windows" : "close");
    Describe(said + (agreed ? QStringLiteral(" -> closes") : QStringLiteral(" -> stays")));
    Perform(e, [&] { d.window->Close1->trigger(); });
  }

  void StepExit() {
    QString said = QStringLiteral("Exit");
    Expectation e;
    bool agreed = true;
    for (TEditForm* w : f_.frame->DocumentWindows()) {
      if (!PlanCloseQuery(*DocOf(w), e, said)) {
        agreed = false;
        break;
      }
    }
    Count(agreed ? "exit" : "exit refused");
    if (agreed) {
      e.exits = true;
      for (Doc* c : Live()) e.gone.push_back(c->id);
    }
    Describe(said + (agreed ? QStringLiteral(" -> the program ends and starts again")
                            : QStringLiteral(" -> goes on")));
    Perform(e, [&] { f_.frame->Exit1->trigger(); });
  }

  // The report a command of d must write, computed apart from the window.
  void PlanReport(Doc& d, Expectation& e,
                  const std::function<std::vector<std::string>(const std::vector<std::string_view>&,
                                                               const RuleTable&)>& report) {
    const auto& rules = disk_[kRules];
    if (!rules) return;  // the rules check writes the default rules instead
    const std::string bytes = d.window->Doc().Bytes();
    try {
      const std::string results = ReportBytes(report(SplitLines(bytes), BuildRuleTable(*rules)));
      Count("report");
      disk_[kResults] = results;
      e.newWindow = Expectation::NewWindow{kUntitled, results, d.window};
      e.reportSource = d.window;
    } catch (const Error& error) {
      // Only a failing rule value can stop a report; it is allowed wherever it comes.
      Count("report fails");
      Expect(QString::fromStdString(error.what()) + QLatin1Char('.') == kFailingValue,
             QStringLiteral("the model's report failed: %1")
                 .arg(QString::fromStdString(error.what())));
    }
  }

  void StepCalculate(Doc& d) {
    Describe(QStringLiteral("Calculate in %1").arg(Label(d)));
    Expectation e;
    const std::string fileName = platform::EncodeDocument(d.window->FileName(), d.window->Doc().Encoding());
    PlanReport(d, e, [&](const std::vector<std::string_view>& lines, const RuleTable& table) {
      return CalculateReport(lines, f_.frame->ColumnStart, false, fileName, table);
    });
    Perform(e, [&] { d.window->Calculate1->trigger(); });
  }

  void StepSearch(Doc& d) {
    static const QStringList kTargets = {QStringLiteral("64"),  QStringLiteral("33"),
                                         QStringLiteral("0"),   QStringLiteral("-3"),
                                         QStringLiteral("$28"), QStringLiteral("abc")};
    Expectation e;
    if (Chance(15)) {
      Describe(QStringLiteral("Search for numeric in %1, cancelled").arg(Label(d)));
      f_.dialogs.AnswerInput(std::nullopt);
      return Perform(e, [&] { d.window->Searchforresult1->trigger(); });
    }
    const QString target = kTargets[Pick(kTargets.size())];
    Describe(QStringLiteral("Search for numeric %1 in %2").arg(target).arg(Label(d)));
    f_.dialogs.AnswerInput(target);
    const std::string fileName = platform::EncodeDocument(d.window->FileName(), d.window->Doc().Encoding());
    const Collation collation(d.window->Doc().Encoding());
    PlanReport(d, e, [&](const std::vector<std::string_view>& lines, const RuleTable& table) {
      return SearchReport(lines, f_.frame->ColumnStart, false, fileName, table,
                          ParseIntegerOr(target.toStdString(), 0), collation);
    });
    Perform(e, [&] { d.window->Searchforresult1->trigger(); });
  }

  void StepSort(Doc& d) {
    const int from = PickPosition(d.window), to = PickPosition(d.window);
    Describe(QStringLiteral("select %1-%2 in %3, Sort selection").arg(from).arg(to).arg(Label(d)));
    Expectation e;
    Perform(e, [&] {
      Select(d, from, to);
      d.window->Sortselection1->trigger();
    });
  }

  void StepWordWrap(Doc& d) {
    Describe(QStringLiteral("Word wrap in %1").arg(Label(d)));
    Expectation e;
    Perform(e, [&] { d.window->Wordwrap1->trigger(); });
  }

  void StepRules(Doc& d) {
    Describe(QStringLiteral("Rules in %1").arg(Label(d)));
    Expectation e;
    if (const auto& rules = disk_[kRules])
      e.newWindow = Expectation::NewWindow{kRules, KeptBreaks(*rules), d.window};
    Perform(e, [&] { d.window->Rules1->trigger(); });
  }

  void StepRulesBehindTheBack() {
    Expectation e;
    if (Chance(30)) {
      Describe(QStringLiteral("delete rules.txt behind the program's back"));
      return Perform(e, [&] {
        QFile::remove(f_.Path(kRules));
        disk_[kRules] = std::nullopt;
      });
    }
    const std::string rules = kRulesFiles[Pick(kRulesFiles.size())];
    Describe(QStringLiteral("write rules.txt behind the program's back: '%1'").arg(Shown(rules)));
    Perform(e, [&] {
      WriteBytes(f_.Path(kRules), rules);
      disk_[kRules] = rules;
    });
  }

  // --- running a step and checking the model ---------------------------------------------

  struct Before {
    bool modified;
    QString fileName;
  };

  template <typename Action>
  void Perform(const Expectation& e, Action action) {
    std::map<int, Before> before;
    for (Doc* d : Live()) before[d->id] = {d->window->Doc().Modified(), d->window->FileName()};
    const bool rulesMissing = !disk_[kRules].has_value();

    action();
    ProcessDeletions();

    // The program asked exactly the questions the model answered, and failed only where
    // the model expected it to.
    QStringList questions, errors, messages;
    for (const auto& q : f_.dialogs.Asked()) {
      if (q.kind == ScriptedDialogs::Kind::Confirm) questions << q.text;
      if (q.kind == ScriptedDialogs::Kind::Error && q.text != kFailingValue) errors << q.text;
      if (q.kind == ScriptedDialogs::Kind::Message) messages << q.text;
    }
    Expect(f_.dialogs.Unused() == 0,
           QStringLiteral("the program asked fewer questions than expected"));
    f_.dialogs.Reset();
    Expect(questions == e.questions, QStringLiteral("close questions were [%1], expected [%2]")
                                         .arg(questions.join(QStringLiteral(" | ")),
                                              e.questions.join(QStringLiteral(" | "))));
    Expect(errors == e.errors,
           QStringLiteral("error boxes were [%1], expected [%2]")
               .arg(errors.join(QStringLiteral(" | ")), e.errors.join(QStringLiteral(" | "))));

    // A missing rules file is written anew, with a notice and a window, at the first check.
    const int rulesCreated = static_cast<int>(messages.size());
    Expect(messages.isEmpty() ||
               (rulesMissing && messages == QStringList{QString::fromLatin1(kRulesMissingMessage)}),
           QStringLiteral("messages were [%1]").arg(messages.join(QStringLiteral(" | "))));
    if (rulesCreated) {
      Count("missing rules written");
      disk_[kRules] = std::string(DefaultRulesText());
    }
    if (!errors.isEmpty()) Count("error box");

    if (e.exits) {
      // Everything agreed to close: the program ends, then starts again.
      Expect(f_.frame->isHidden(), QStringLiteral("Exit was agreed but the frame window stays"));
      for (Doc* d : Live()) CheckGoes(*d, before[d->id], questions);
      f_.StopFrame();
      f_.frame = new shell::TFrameForm();
      f_.frame->show();
    }
    CheckWindows(e, before, questions, rulesCreated);
    CheckDisk();
  }

  // A window with unsaved text goes only after it was asked.
  void CheckGoes(const Doc& d, const Before& before, QStringList& questions) {
    if (!before.modified) return;
    const QString question = QStringLiteral("Save changes to %1?").arg(before.fileName);
    Expect(questions.removeOne(question),
           QStringLiteral("#%1 went with unsaved text without being asked").arg(d.id));
  }

  void CheckWindows(const Expectation& e, const std::map<int, Before>& before,
                    QStringList questions, int rulesCreated) {
    // Windows that went, and windows that stayed.
    std::vector<int> gone;
    for (Doc& d : docs_) {
      if (!before.count(d.id)) continue;
      if (!d.window) {
        gone.push_back(d.id);
        if (!e.exits) CheckGoes(d, before.at(d.id), questions);
        continue;
      }
      if (auto it = e.saved.find(d.id); it != e.saved.end()) d.saved = it->second;
      if (auto it = e.fileNames.find(d.id); it != e.fileNames.end())
        Expect(d.window->FileName() == it->second, QStringLiteral("#%1 is named %2, expected %3")
                                                     .arg(d.id)
                                                     .arg(d.window->FileName(), it->second));
    }
    std::vector<int> expectedGone = e.gone;
    std::sort(expectedGone.begin(), expectedGone.end());
    Expect(
        gone == expectedGone,
        QStringLiteral("%1 windows went, expected %2").arg(gone.size()).arg(expectedGone.size()));

    // New windows: the one the step opens, and a rules window for each missing rules file.
    int rulesWindows = 0;
    bool opened = false;
    for (TEditForm* w : f_.frame->DocumentWindows()) {
      if (DocOf(w)) continue;
      Doc d{w, nextId_++, w->Doc().FileBytes()};
      if (e.newWindow && !opened && w->FileName() == e.newWindow->fileName) {
        opened = true;
        Expect(d.saved == e.newWindow->bytes,
               QStringLiteral("new window %1 holds '%2', expected '%3'")
                   .arg(w->FileName(), Shown(d.saved), Shown(e.newWindow->bytes)));
        CheckOwner(w, e.newWindow->owner);
      } else if (w->FileName() == kRules) {
        ++rulesWindows;
        Expect(d.saved == KeptBreaks(disk_[kRules].value_or("<missing>")),
               QStringLiteral("a rules window holds '%1'").arg(Shown(d.saved)));
        bool owned = false;
        for (Doc* owner : Live()) owned = owned || owner->window->Owned().Windows().contains(w);
        Expect(owned, QStringLiteral("a rules window that no document window owns"));
      } else {
        Expect(false, QStringLiteral("an unexpected window %1 opened").arg(w->FileName()));
      }
      Expect(!w->Doc().Modified(),
             QStringLiteral("new window %1 counts as changed").arg(w->FileName()));
      steps_.back() +=
          QStringLiteral(" [#%1 '%2' opens]").arg(d.id).arg(QFileInfo(w->FileName()).fileName());
      docs_.push_back(d);
    }
    Expect(opened == e.newWindow.has_value(),
           QStringLiteral("the expected new window did not open"));
    Expect(rulesWindows == rulesCreated,
           QStringLiteral("%1 rules windows for %2 missing rules files")
               .arg(rulesWindows)
               .arg(rulesCreated));

    if (e.reportSource)
      Expect(!e.reportSource->Wordwrap1->isChecked() && !e.reportSource->Editor->WordWrap(),
             QStringLiteral("word wrap stays on in the report's source window"));

    for (Doc* d : Live()) {
      // Text that differs from the window's file counts as changed, so closing asks.
      Expect(!d->TextUnsaved() || d->window->Doc().Modified(),
             QStringLiteral("#%1 has unsaved text but does not count as changed").arg(d->id));
      // What the window would write is the text it shows.
      Expect(ReadBack(*d->window) == Shown(*d->window),
             QStringLiteral("#%1 shows '%2' but would write '%3'")
                 .arg(d->id)
                 .arg(Shown(*d->window).left(80), ReadBack(*d->window).left(80)));
    }
  }

  void CheckOwner(TEditForm* w, TEditForm* owner) {
    const platform::OwnedWindows& owned =
        owner ? owner->Owned() : static_cast<platform::WindowOwner*>(f_.frame)->Owned();
    Expect(owned.Windows().contains(w),
           QStringLiteral("new window %1 has the wrong owner").arg(w->FileName()));
  }

  // Every file holds what the model says, and no other file exists.
  void CheckDisk() {
    QDir dir(f_.dir.path());
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
      if (name == kSettings) continue;
      auto it = disk_.find(name);
      Expect(it != disk_.end() && it->second, QStringLiteral("unexpected file %1").arg(name));
    }
    for (const auto& [name, bytes] : disk_) {
      const bool exists = QFileInfo::exists(f_.Path(name));
      Expect(exists == bytes.has_value(),
             QStringLiteral("%1 %2").arg(
                 name, exists ? QStringLiteral("exists") : QStringLiteral("is missing")));
      if (exists && bytes) {
        const std::string actual = ReadBytes(f_.Path(name));
        Expect(
            actual == *bytes,
            QStringLiteral("%1 holds '%2', expected '%3'").arg(name, Shown(actual), Shown(*bytes)));
      }
    }
  }

  ShellFixture f_;
  std::mt19937 random_;
  std::vector<Doc> docs_;
  std::map<QString, std::optional<std::string>> disk_;
  int nextId_ = 1;
  int number_ = 0;
  QStringList steps_;
  QString failure_;
};

QList<uint> Seeds() {
  const QString chosen = qEnvironmentVariable("TALLYMAKER_MODEL_SEEDS");
  if (chosen.isEmpty()) return {1, 2, 3, 4, 5, 6};
  const QStringList range = chosen.split(QLatin1Char('-'));
  QList<uint> seeds;
  for (uint s = range.front().toUInt(); s <= range.back().toUInt(); ++s) seeds << s;
  return seeds;
}

}  // namespace

class WindowModelTest : public QObject {
  Q_OBJECT

 private slots:
  void randomSessions_data() {
    QTest::addColumn<uint>("seed");
    for (uint seed : Seeds())
      QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
  }
  void randomSessions() {
    QFETCH(uint, seed);
    Session session(seed);
    const QString failure = session.Run(kSteps);
    if (!failure.isEmpty()) {
      qWarning().noquote()
          << QStringLiteral("seed %1, steps:\n%2").arg(seed).arg(session.StepList());
      QFAIL(qPrintable(failure));
    }
  }

  // The fixed seeds must reach every kind of event, or passing them proves little.
  void sessionsReachedEveryEvent() {
    if (!qEnvironmentVariableIsEmpty("TALLYMAKER_MODEL_SEEDS")) QSKIP("seeds chosen by hand");
    const QStringList events = {"write to a new file",
                                "write to an existing file",
                                "write to rules.txt",
                                "write to a read-only file",
                                "save dialog cancelled",
                                "close question: Yes",
                                "close question: No",
                                "close question: Cancel",
                                "close refused",
                                "close with owned windows",
                                "exit",
                                "exit refused",
                                "report",
                                "report fails",
                                "missing rules written"};
    for (const auto& [event, count] : Reached()) qInfo().noquote() << count << event;
    for (const QString& event : events)
      QVERIFY2(Reached()[event] > 0, qPrintable(QStringLiteral("never: ") + event));
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  WindowModelTest model;
  return RunSuites(argc, argv, {&model});
}

#include "window_model_tests.moc"
