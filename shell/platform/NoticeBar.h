#pragma once
// A bar above a document's text that tells of something about the document (its file
// changed on disk, it looks like another encoding, it cannot be edited) and offers what
// can be done about it. It never takes the keyboard: the text keeps the focus.
#include <QFrame>
#include <QString>
#include <functional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tally::platform {

class NoticeBar : public QFrame {
  Q_OBJECT

 public:
  struct Choice {
    QString text;
    // Runs inside the application's guard, after the bar has gone; may show it again.
    std::function<void()> act;
  };

  explicit NoticeBar(QWidget* parent = nullptr);

  // Shows message with a button for each choice, in place of what the bar showed.
  void Show(const QString& message, std::vector<Choice> choices = {});
  // Hides the bar; nothing runs.
  void Dismiss();

  QString Message() const;
  // The button that shows text, or nullptr.
  QPushButton* Button(const QString& text) const;
  // The texts of the buttons shown, in order.
  QStringList Choices() const;

 private:
  QLabel* message_;
  QHBoxLayout* buttons_;
};

// Where a document window's notice bars stand: above its text, one under the other in
// the order they were made.
class NoticeArea {
 public:
  // The bars go into layout from index at on.
  NoticeArea(QVBoxLayout* layout, int at) : layout_(layout), next_(at) {}

  // A new bar, hidden until shown; objectName names it for tests and styles.
  NoticeBar* AddBar(const QString& objectName);

 private:
  QVBoxLayout* layout_;
  int next_;
};

}  // namespace tally::platform
