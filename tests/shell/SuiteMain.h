#pragma once
// Several Qt Test classes in one program: "prog ClassName [qtest options]" runs one of
// them, "prog" runs them all.
#include <QtTest>
#include <cstring>
#include <initializer_list>

inline int RunSuites(int argc, char** argv, std::initializer_list<QObject*> suites) {
  int failed = 0;
  const bool chosen = argc > 1 && argv[1][0] != '-';
  for (QObject* suite : suites) {
    if (chosen && std::strcmp(argv[1], suite->metaObject()->className()) != 0) continue;
    QStringList args{QString::fromLocal8Bit(argv[0])};
    for (int i = chosen ? 2 : 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    failed += QTest::qExec(suite, args);
  }
  return failed;
}
