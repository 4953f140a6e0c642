/*
 * Keeps "rules.txt" and the chosen tables, each behind a FileWatch, and reads a file again only
 * when its watch reports a change. "rules.txt" is read on demand in Primary, on the caller's
 * thread. The chosen tables load on a one-thread pool, and each read carries a ticket, so Take
 * keeps only the newest read of a file. Check must run before Primary or Shown see a change, since
 * both report the state as last checked. Every file read goes through Counted.
 */
#include "values/TableSet.h"

#include <QCoreApplication>
#include <new>

#include "tally/error.h"
#include "tally/fixed_names.h"
#include "tally/table_description.h"

namespace tally::shell {

namespace {

std::atomic<std::size_t> reads{0};

template <class Read>
auto Counted(Read&& read) {
  // The count is taken before the read, so a read that throws is counted too.
  reads.fetch_add(1, std::memory_order_relaxed);
  return read();
}

}  // namespace

struct TableSet::PrimaryFile {
  FileWatch watch{kRulesFileName, FileWatch::Naming::Fixed};
  RuleCache cache;
  bool read = false;  // table or error hold what the file held when last checked
  std::optional<RuleTable> table;
  std::string error;
  std::string description;
};

struct TableSet::ChosenFile {
  TableFile file;
  FileWatch watch;
  RuleCache cache;
  std::optional<RuleTable> table;
  std::string error;
  std::string description;
  bool pending = false;
  std::uint64_t ticket = 0;  // of the read whose result counts
};

struct TableSet::Result {
  TableFile file;
  std::uint64_t ticket;
  RuleCache cache;  // a copy: a file read again with the same bytes keeps its table
  LoadedTable loaded;
};

std::size_t TableSet::Reads() { return reads.load(std::memory_order_relaxed); }

TableSet::TableSet(QObject* parent) : QObject(parent), primary_(std::make_unique<PrimaryFile>()) {
  // One table at a time: a large one is never held twice over.
  loader_.setMaxThreadCount(1);
}

// A running task queues Take on this object, so it must finish before the members go.
TableSet::~TableSet() { loader_.waitForDone(); }

// Entries still chosen are kept whole, with their table, cache and any running ticket. New entries
// start with ticket 0. Dropped entries are destroyed, and a result still coming for them matches
// no ticket in Take. The null test covers a file listed twice: its entry is moved out at the first
// match, so the second listing gets a fresh one.
void TableSet::SetChosen(std::vector<TableFile> chosen) {
  std::vector<std::unique_ptr<ChosenFile>> kept;
  for (const TableFile& file : chosen) {
    auto it = std::find_if(chosen_.begin(), chosen_.end(),
                           [&](const auto& c) { return c && c->file == file; });
    if (it != chosen_.end()) {
      kept.push_back(std::move(*it));
    } else {
      kept.push_back(std::make_unique<ChosenFile>(
          ChosenFile{file, FileWatch(file.path), {}, std::nullopt, {}, {}, false, 0}));
    }
  }
  chosen_ = std::move(kept);
  chosenFiles_ = std::move(chosen);
  Check();
}

std::vector<std::string> TableSet::Keys() const {
  std::vector<std::string> keys{kPrimaryTableName};
  for (const TableFile& file : chosenFiles_) keys.push_back(file.path);
  return keys;
}

void TableSet::Check() {
  ++checks_;
  bool changed = CheckPrimary();
  // The check is called before the ||, so every file is checked even after one has changed.
  for (auto& chosen : chosen_) changed = CheckChosen(*chosen) || changed;
  if (changed) emit TablesChanged();
}

// The primary state is only dropped here; reading waits until Primary is next called.
bool TableSet::CheckPrimary() {
  PrimaryFile& primary = *primary_;
  if (!primary.watch.Changed()) return false;
  primary.read = false;
  primary.table.reset();
  primary.error.clear();
  primary.description.clear();
  return true;
}

std::optional<RuleTable> TableSet::Primary(Use use) {
  PrimaryFile& primary = *primary_;
  if (!primary.watch.Seen()) CheckPrimary();
  const FileIdentity& identity = primary.watch.Identity();
  // Only where nothing stands is the file missing; a folder, FIFO or device of that name
  // (or a link someone else gave it) cannot be read, which is no reason to make one.
  if (!identity.IsRegular()) {
    if (FixedNameMissing(kRulesFileName)) return std::nullopt;
    Fail(kCannotOpenFile, kRulesFileName);
  }
  // A command takes the file at any size; only a view is refused past the limit.
  if (use == Use::View && static_cast<std::size_t>(identity.size) > kShownTableLimit)
    Fail(kTableTooLarge, kRulesFileName);
  if (!primary.read) {
    // The flag is set before the read. A failing read is therefore not tried again until the file
    // changes, and its message is rethrown on each call.
    primary.read = true;
    try {
      primary.table = primary.cache.Use(Counted([&] {
        std::string bytes = ReadFixedNameFile(kRulesFileName);
        primary.description = TableDescription(bytes);
        return bytes;
      }));
    } catch (const Error& e) {
      primary.error = e.what();
    }
  }
  if (!primary.table) throw Error(primary.error);
  return primary.table;
}

bool TableSet::CheckChosen(ChosenFile& chosen) {
  // The identity is copied before Changed() can update the watch.
  const FileIdentity before = chosen.watch.Identity();
  if (!chosen.watch.Changed()) return false;
  const FileIdentity& identity = chosen.watch.Identity();
  if (identity == before && chosen.table) {
    // Seen again only because it was written just now: the table stays shown while the
    // file is read once more, and the cache keeps it when the bytes are the same.
    if (chosen.ticket == 0) StartReading(chosen);
    chosen.pending = false;
    return false;
  }
  // Clearing the ticket makes Take drop the result of any older read. For example, with tickets 3
  // and then 4 started, the result of 3 matches nothing.
  chosen.ticket = 0;  // a read still running counts no more
  chosen.pending = false;
  chosen.table.reset();
  chosen.error.clear();
  chosen.description.clear();
  // What the read would say, said without opening: only a regular file is read.
  if (!identity.IsRegular()) {
    chosen.error = FormatMessage(kCannotOpenFile, chosen.file.path);
  } else if (static_cast<std::size_t>(identity.size) > kShownTableLimit) {
    chosen.error = FormatMessage(kTableTooLarge, chosen.file.path);
  } else {
    StartReading(chosen);
  }
  return true;
}

void TableSet::StartReading(ChosenFile& chosen) {
  // Tickets start at 1, so 0 means no read counts. Incrementing also gives every read a number
  // that no other read has.
  auto result = std::make_shared<Result>(Result{chosen.file, ++tickets_, chosen.cache, {}});
  chosen.pending = true;
  chosen.ticket = result->ticket;
  ++reading_;
  loader_.start([this, result] {
    try {
      result->loaded = Counted(
          [&] { return LoadTable(result->file, result->cache, kShownTableLimit); });
    } catch (const std::bad_alloc&) {
      result->loaded.error = FormatMessage(kNotEnoughMemoryToRead, result->file.path);
    }
    // Queued to this object, Take runs on the object's thread, which is the only place chosen_ is
    // changed.
    QMetaObject::invokeMethod(this, [this, result] { Take(result); }, Qt::QueuedConnection);
  });
}

void TableSet::Take(const std::shared_ptr<Result>& result) {
  // The count drops for every result, discarded ones included, so that FinishLoading can end.
  --reading_;
  for (auto& chosen : chosen_) {
    if (chosen->ticket != result->ticket) continue;
    chosen->ticket = 0;
    chosen->pending = false;
    chosen->cache = std::move(result->cache);
    chosen->table = std::move(result->loaded.table);
    chosen->error = std::move(result->loaded.error);
    chosen->description = std::move(result->loaded.description);
    emit TablesChanged();
  }
}

// After the pool drains, the posted MetaCall events are delivered so that Take runs without an
// event loop.
void TableSet::FinishLoading() {
  while (reading_ > 0) {
    WaitForReads();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
  }
}

void TableSet::WaitForReads() { loader_.waitForDone(); }

// "rules.txt" always comes first. A failure of Primary becomes its error; a missing file gives it
// neither a table nor an error.
std::vector<ShownTable> TableSet::Shown() {
  std::vector<ShownTable> shown;
  ShownTable primary{QString::fromLatin1(kRulesFileName), std::nullopt, {}, {}, false};
  try {
    if (std::optional<RuleTable> table = Primary(Use::View))
      primary.table = NamedTable{kPrimaryTableName, std::move(*table)};
  } catch (const Error& e) {
    primary.error = QString::fromStdString(e.what());
  }
  primary.description = QString::fromStdString(primary_->description);
  shown.push_back(std::move(primary));
  for (const auto& chosen : chosen_) {
    ShownTable row{QString::fromStdString(chosen->file.name), std::nullopt,
                   QString::fromStdString(chosen->error),
                   QString::fromStdString(chosen->description), chosen->pending};
    if (chosen->table) row.table = NamedTable{chosen->file.path, *chosen->table};
    shown.push_back(std::move(row));
  }
  return shown;
}

// A chosen table with a table uses its last read. Any other file is cached by path and read again
// only when its identity differs.
QString TableSet::Description(const TableFile& file) {
  for (const auto& chosen : chosen_)
    if (chosen->file == file && chosen->table) return QString::fromStdString(chosen->description);
  const FileIdentity identity = IdentityOf(file.path);
  auto it = described_.find(file.path);
  if (it == described_.end() || !(it->second.identity == identity)) {
    const std::string description = Counted([&] { return ReadTableDescription(file.path); });
    it = described_.insert_or_assign(file.path, Described{identity, QString::fromStdString(description)})
             .first;
  }
  return it->second.description;
}

std::vector<ShownTable> TableSet::Load() {
  Check();
  return Shown();
}

}  // namespace tally::shell
