#pragma once
// Other programs the program starts (the browser, the calculator), as an interface: the
// desktop starts them, tests record what would have been started.
#include <QString>
#include <QStringList>

namespace tally::platform {

class Launcher {
 public:
  virtual ~Launcher() = default;
  // Opens the file with the desktop's program for its type. Neither waited for nor checked.
  virtual void OpenWithDesktop(const QString& path) = 0;
  // Starts the program on its own. Neither waited for nor checked.
  virtual void StartDetached(const QString& program) = 0;
};

class DesktopLauncher final : public Launcher {
 public:
  void OpenWithDesktop(const QString& path) override;
  void StartDetached(const QString& program) override;
};

// The calculators tried, in this order.
inline const QStringList kCalculators = {
    QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),  QStringLiteral("galculator"),
    QStringLiteral("mate-calc"),        QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")};

// The full path of the first calculator found on the search path; empty when none is.
QString FindCalculator();

}  // namespace tally::platform
