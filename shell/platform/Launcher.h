#pragma once
// Other programs the program starts (the browser, the calculator), as an interface: the
// desktop starts them, tests record what would have been started.
#include <QString>
#include <QStringList>

namespace tally::platform {

class Launcher {
 public:
  virtual ~Launcher() = default;
  // Opens the file with the desktop's program for its type; false when the desktop has no
  // way to. The program started is not waited for.
  virtual bool OpenWithDesktop(const QString& path) = 0;
  // Starts the program on its own; false when it could not be started. Not waited for.
  virtual bool StartDetached(const QString& program) = 0;
};

class DesktopLauncher final : public Launcher {
 public:
  bool OpenWithDesktop(const QString& path) override;
  bool StartDetached(const QString& program) override;
};

// The calculators tried, in this order.
inline const QStringList kCalculators = {
    QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),  QStringLiteral("galculator"),
    QStringLiteral("mate-calc"),        QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")};

// The full path of the first calculator found on the search path; empty when none is.
QString FindCalculator();

}  // namespace tally::platform
