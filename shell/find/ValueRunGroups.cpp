/*
 * Groups a find's runs by the text of their words. DistinctTexts, fed hashes from RunTextHashes,
 * gives each run the index of the first run with the same words, numbering groups in order of
 * first appearance. A counting sort then lays out the runs group after group, keeping document
 * order within each group. The SearchedDocument is held shared so that a group's text can be made
 * later from its first run's words.
 */
#include "find/ValueRunGroups.h"

#include "tally/listed_texts.h"

namespace tally::shell {

QString LineColumnText(LineColumn at) {
  return QStringLiteral("%1:%2").arg(at.line).arg(at.column);
}

ValueRunGroups::ValueRunGroups(std::vector<int32_t> targets,
                               std::shared_ptr<const SearchedDocument> document, ValueRuns& runs)
    : targets_(std::move(targets)), document_(std::move(document)),
      starts_(std::move(runs.starts)) {
  // Each run's group, numbered by the text's first run, without a text made.
  const std::vector<std::string_view>& words = document_->Words();
  RunTextHashes hashes(words);
  DistinctTexts texts(words);
  texts.Reserve(runs.words.size());
  std::vector<int> groupOf(runs.words.size());
  for (std::size_t i = 0; i < runs.words.size(); ++i) {
    // A new text's group number equals the number of groups so far, so this test marks a group's
    // first run, whose target becomes the group's target.
    const std::size_t group = texts.Add(runs.words[i], hashes.Of(runs.words[i]));
    if (group == targetOf_.size()) targetOf_.push_back(runs.ranges[i].target);
    groupOf[i] = static_cast<int>(group);
  }
  texts_ = std::move(texts).TakeFirsts();
  // The runs group after group, each group's in document order: counted, then placed.
  bounds_.assign(texts_.size() + 1, 0);
  // With groupOf {0, 1, 0}, the counts make bounds_ {0, 2, 1}, the running sums make {0, 2, 3},
  // and the placing loop gives runs_ {0, 2, 1}.
  for (int group : groupOf) ++bounds_[static_cast<std::size_t>(group) + 1];
  for (std::size_t g = 0; g < texts_.size(); ++g) bounds_[g + 1] += bounds_[g];
  // next holds the slot each group fills next, starting at its bound.
  std::vector<int> next(bounds_.begin(), bounds_.end() - 1);
  runs_.resize(groupOf.size());
  for (std::size_t i = 0; i < groupOf.size(); ++i)
    runs_[static_cast<std::size_t>(next[static_cast<std::size_t>(groupOf[i])]++)] =
        static_cast<int>(i);
}

QString ValueRunGroups::Text(std::size_t group) const {
  std::u16string units;
  // The words are converted from the document's encoding to UTF-16 only when the list asks for
  // this group.
  AppendUtf16(document_->Text(texts_[group]), document_->Encoding(), units);
  return QString::fromStdU16String(units);
}

}  // namespace tally::shell
