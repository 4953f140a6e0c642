#pragma once
// The file a document is written to. It is fixed when the document takes its name, as an
// absolute path, so that choosing a file in another folder (which changes the current
// folder) does not move it; and a name the program picked itself in a folder others may
// share ("rules.txt" of the Rules command) is written under the rule for fixed names.
#include <QString>
#include <string>
#include <string_view>

namespace tally::shell {

class DocumentFile {
 public:
  enum class Naming {
    AsGiven,  // a file the user chose
    Fixed,    // a fixed name (FileWriter::Naming::Fixed)
  };

  DocumentFile() = default;
  // name as the window shows it; a relative name is taken in the current folder of now.
  DocumentFile(const QString& name, Naming naming);

  // The name it was made from.
  const QString& Name() const { return name_; }
  // Where it is written: an absolute path, unless the current folder had no name.
  const std::string& Path() const { return path_; }
  Naming Kind() const { return naming_; }

  // Replaces the file's contents; another user's link, FIFO or device that stands in its
  // way is not written through (FileWriter::Naming::Document). Fails with "Cannot create
  // file %s", the name as the window shows it standing for %s.
  void Write(std::string_view bytes) const;

 private:
  QString name_;
  std::string path_;
  Naming naming_ = Naming::AsGiven;
};

}  // namespace tally::shell
