#include "tally/collation.h"
#include "tally/integer_text.h"
#include "tally/listed_texts.h"
#include "tally/pipeline.h"
#include "tally/report.h"
#include "tally/search.h"

namespace tally {

namespace {

// The Search report's frame and entries, plain or HTML.
class SearchPrinter {
 public:
  explicit SearchPrinter(ReportSink& sink) : sink_(sink) {}
  virtual ~SearchPrinter() = default;
  virtual void Entry(const std::string& entry) = 0;
  virtual void End() {}

 protected:
  ReportSink& sink_;
};

class PlainSearchPrinter final : public SearchPrinter {
 public:
  using SearchPrinter::SearchPrinter;
  void Entry(const std::string& entry) override { sink_.Add(entry); }
};

class HtmlSearchPrinter final : public SearchPrinter {
 public:
  HtmlSearchPrinter(ReportSink& sink, std::string_view fileName) : SearchPrinter(sink) {
    sink_.Add(ReportHeader(fileName));
    sink_.Add("<P>");
  }
  void Entry(const std::string& entry) override {
    framed_ = "<P>";
    AppendHtmlEscaped(framed_, entry);
    framed_ += "</P>";
    sink_.Add(framed_);
  }
  void End() override { sink_.Add(kSearchClosingLine); }

 private:
  std::string framed_;
};

// Each run's entry, listed when its text is listed for the first time.
class RunLister final : public RunSink {
 public:
  RunLister(ListedTexts& listed, SearchPrinter& printer) : listed_(listed), printer_(printer) {}
  bool Run(const RunRecord& record) override {
    const WordRun run{record.firstWord, record.lastWord};
    listed_.MakeEntry(run, entry_);
    if (listed_.AddIfNew(run, entry_)) printer_.Entry(entry_);
    return true;
  }

 private:
  ListedTexts& listed_;
  SearchPrinter& printer_;
  std::string entry_;
};

void ListRuns(const std::vector<std::string_view>& lines, const RuleTable& table, int32_t target,
              const Collation& collation, SearchPrinter& printer, const ReportOptions& options) {
  // Empty words add nothing to a run, and the walk from an empty word finds what the
  // walk from the next word finds, so only the other words take part. They are kept, as
  // listing makes entries of earlier runs again.
  const std::vector<std::string_view> words = DocumentWords(lines, options.columnStart);
  // Words never hold "&", "<" or ">" (they separate words), so a listed form is its entry
  // in a frame that every entry shares, and comparing entries compares listed forms.
  // Nor can an entry, which ends in digits, match the header or the "<P>" line.
  ListedTexts listed(words, " = " + DecimalText(target), collation);
  RunLister lister(listed, printer);
  RunWalk walk;
  walk.limits = options.limits;
  walk.order = RunOrder::AsFound;
  walk.words = &words;
  walk.progress = options.progress;
  ForEachRun(lines, options.columnStart, table, {target}, lister, walk);
  printer.End();
}

}  // namespace

void SearchReport(const std::vector<std::string_view>& lines, const RuleTable& table,
                  int32_t target, const Collation& collation, ReportSink& sink,
                  const ReportOptions& options) {
  if (options.html) {
    HtmlSearchPrinter printer(sink, options.fileName);
    ListRuns(lines, table, target, collation, printer, options);
  } else {
    PlainSearchPrinter printer(sink);
    ListRuns(lines, table, target, collation, printer, options);
  }
}

}  // namespace tally
